// file_operations_posix.cpp - the writer's file services on POSIX systems.
#include "file_operations.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace pelmora::platform {

namespace {
int descriptorOf(FileHandle file) {
    return static_cast<int>(file);
}

// The folder part of `path`, with its final slash: "" for a name without a folder.
std::string folderPartOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// As many links as Linux follows in one path before it reports ELOOP.
constexpr int maximumLinksFollowed = 40;

bool resolveLinks(const char* path, std::string& file) {
    std::string current = path;
    for (int followed = 0; followed <= maximumLinksFollowed; ++followed) {
        struct stat status {};
        // Not a link, or nothing there yet: this is the file. (Nothing we may look at, either:
        // creating the temporary file beside it then says why.)
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            file = current;
            return true;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target);
        if (length < 0) {
            return false;
        }
        if (static_cast<std::size_t>(length) == sizeof target) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string linkTarget(target, static_cast<std::size_t>(length));
        // A relative link is read from the folder that holds the link.
        current = linkTarget[0] == '/' ? linkTarget : folderPartOf(current) + linkTarget;
    }
    errno = ELOOP;
    return false;
}

CreateResult createNewFile(const char* path, const char* /*replacedPath*/, FileHandle* file) {
    // O_EXCL: never open a file that someone else created. O_CLOEXEC: a child the host starts
    // while we write must not inherit the descriptor. The umask decides the permissions, as for
    // any other file the host's user creates; adoptPermissions then narrows them to the old file's.
    const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return errno == EEXIST ? CreateResult::nameTaken : CreateResult::failed;
    }
    *file = descriptor;
    return CreateResult::created;
}

// The permissions of a file only mean what they meant together with its owner and its group: the
// new file gets both where the system allows (an owner only to root; a group to its members).
// When it cannot get the old file's group, the group's permissions would open it to the wrong
// people, so they are left out.
bool adoptPermissions(FileHandle file, const char* replacedPath) {
    struct stat replaced {};
    if (::stat(replacedPath, &replaced) != 0 || !S_ISREG(replaced.st_mode)) {
        // No file to replace: the new file keeps the default. (A folder at the path makes the
        // move fail, which reports it.)
        return true;
    }
    struct stat created {};
    if (::fstat(descriptorOf(file), &created) != 0) {
        return false;
    }
    // Read, write and execute for owner, group and others; never set-id bits.
    mode_t mode = replaced.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    if (created.st_uid != replaced.st_uid || created.st_gid != replaced.st_gid) {
        const bool gotOwnerAndGroup =
            ::fchown(descriptorOf(file), replaced.st_uid, replaced.st_gid) == 0;
        const bool gotGroup =
            gotOwnerAndGroup ||
            ::fchown(descriptorOf(file), static_cast<uid_t>(-1), replaced.st_gid) == 0;
        if (!gotGroup) {
            mode &= static_cast<mode_t>(~S_IRWXG);
        }
    }
    // Only a real change: some file systems (a FAT stick) refuse any, and have the same mode for
    // every file anyway.
    if ((created.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) == mode) {
        return true;
    }
    return ::fchmod(descriptorOf(file), mode) == 0;
}

bool writeAll(FileHandle file, const char* bytes, std::size_t count) {
    // write() may take fewer bytes than asked (a signal, or a file size limit reached part way);
    // the rest is offered again, and the next call then reports the error.
    while (count > 0) {
        const ssize_t written = ::write(descriptorOf(file), bytes, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool syncToDisk(FileHandle file) {
    return ::fsync(descriptorOf(file)) == 0;
}

// Linux releases the descriptor even when close() fails (EINTR included), so it is never retried.
// A failure here can be a write error reported late (network file systems do that).
bool close(FileHandle file) {
    return ::close(descriptorOf(file)) == 0;
}

// rename() replaces the target in one step: any reader sees the old file or the new one.
bool replaceFile(const char* from, const char* to) {
    return std::rename(from, to) == 0;
}

// A rename changes the folder, not the file; the folder's new entry reaches the disk only when
// the folder itself is synced. Without this, a power cut after the save could bring back the old
// file, or no file at all.
bool syncFolderOf(const char* path) {
    const std::string folder = folderPartOf(path);
    const int descriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    // EINVAL: a file system that cannot sync a folder (some network ones); nothing more to do.
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
    const int syncError = errno;
    ::close(descriptor);
    errno = syncError;
    return synced;
}

bool removeFile(const char* path) {
    return ::unlink(path) == 0;
}

SaveFailureReason reasonFor(int error) {
    switch (error) {
    case ENOENT:
        return SaveFailureReason::folderMissing;
    case ENOTDIR: // a name in the path that should be a folder is a file
        return SaveFailureReason::folderIsAFile;
    case EACCES:
    case EPERM:
    case EROFS:
        return SaveFailureReason::noPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return SaveFailureReason::diskFull;
    case EISDIR:
        return SaveFailureReason::folderHasThatName;
    default:
        return SaveFailureReason::other;
    }
}

// On POSIX the error alone tells why; the path adds nothing.
SaveFailure explainFailure(const char* /*path*/) {
    const int error = errno;
    SaveFailure failure;
    failure.reason = reasonFor(error);
    failure.setSystemMessage(std::strerror(error));
    return failure;
}

// No move of an open file: rename() moves a file whatever has it open.
constexpr FileOperations systemOperations{
    resolveLinks, createNewFile, adoptPermissions, writeAll,   syncToDisk,    close,
    nullptr,      replaceFile,   syncFolderOf,     removeFile, explainFailure};
} // namespace

const FileOperations& systemFileOperations() {
    return systemOperations;
}

std::uint32_t currentProcessId() {
    return static_cast<std::uint32_t>(::getpid());
}

} // namespace pelmora::platform
