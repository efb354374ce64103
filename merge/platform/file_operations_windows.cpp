// file_operations_windows.cpp - the writer's file services on Windows.
#include "file_operations.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

namespace pelmora::platform {

namespace {
HANDLE handleOf(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

// "\\?\C:\folder\file" or "\\?\UNC\server\share\file", as the system names a file it has
// opened, in the form the user would write: "C:\folder\file", "\\server\share\file".
std::string withoutLongPathPrefix(const std::string& path) {
    const std::string networkPrefix = "\\\\?\\UNC\\";
    const std::string prefix = "\\\\?\\";
    if (path.compare(0, networkPrefix.size(), networkPrefix) == 0) {
        return "\\\\" + path.substr(networkPrefix.size());
    }
    if (path.compare(0, prefix.size(), prefix) == 0) {
        return path.substr(prefix.size());
    }
    return path;
}

// Opening the path follows every link in it to the file itself, whose path the system then
// tells. Asking for no access at all opens even a file that another program holds.
bool resolveLinks(const char* path, std::string& file) {
    file = path;
    const HANDLE opened =
        CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        // Nothing there yet, or nothing we may open: the path as given (creating the temporary
        // file beside it says what is wrong, if anything).
        return true;
    }
    char finalPath[MAX_PATH + 16] = {};
    const DWORD length = GetFinalPathNameByHandleA(opened, finalPath, sizeof finalPath,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(opened);
    // A system that cannot tell (some network file systems), or a path too long for this
    // buffer: the path as given.
    if (length > 0 && length < sizeof finalPath) {
        file = withoutLongPathPrefix(finalPath);
    }
    return true;
}

CreateResult createNewFile(const char* path, FileHandle* file) {
    // CREATE_NEW: never open a file that someone else created. No sharing: nobody reads a file
    // that is only half written.
    const HANDLE handle = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CreateResult::nameTaken
                                                                           : CreateResult::failed;
    }
    *file = reinterpret_cast<FileHandle>(handle);
    return CreateResult::created;
}

// Windows keeps a file's permissions in its access list. The new file is made in the old one's
// folder, so it gets the permissions that the folder gives every file made in it, as the old file
// did; an access list set on the old file by hand is not carried over. The one permission a user
// sets on the file itself is "read-only": Windows refuses to replace a read-only file, and so
// does the writer, before it writes anything (also where the system would let the move through).
bool adoptPermissions(FileHandle /*file*/, const char* replacedPath) {
    const DWORD attributes = GetFileAttributesA(replacedPath);
    const bool isReadOnlyFile = attributes != INVALID_FILE_ATTRIBUTES &&
                                (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                                (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (isReadOnlyFile) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

bool writeAll(FileHandle file, const char* bytes, std::size_t count) {
    // A write to a disk file takes every byte or fails, so a short count means a failure that was
    // not reported as one (Wine does that when the disk is full): it is taken as a full disk.
    constexpr std::size_t largestWrite = 1u << 30;
    while (count > 0) {
        const DWORD toWrite = static_cast<DWORD>(count < largestWrite ? count : largestWrite);
        DWORD written = 0;
        if (!WriteFile(handleOf(file), bytes, toWrite, &written, nullptr)) {
            return false;
        }
        if (written != toWrite) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes += written;
        count -= written;
    }
    return true;
}

bool syncToDisk(FileHandle file) {
    return FlushFileBuffers(handleOf(file)) != 0;
}

bool close(FileHandle file) {
    return CloseHandle(handleOf(file)) != 0;
}

// Replaces the target in one step. MOVEFILE_WRITE_THROUGH returns only once the move itself is
// on the disk.
bool replaceFile(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Nothing left to do: the write-through move above is on the disk, folder entry included, by the
// time it returns.
bool syncFolderOf(const char* /*path*/) {
    return true;
}

bool removeFile(const char* path) {
    return DeleteFileA(path) != 0;
}

// Windows answers "access denied" for several things the user should tell apart; what is at the
// path tells which.
SaveFailureReason reasonForAccessDenied(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return SaveFailureReason::noPermission; // the folder refused a new file
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return SaveFailureReason::folderHasThatName;
    }
    return SaveFailureReason::readOnlyOrInUse; // a file that may not be replaced
}

SaveFailureReason reasonFor(DWORD error, const char* path) {
    switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return SaveFailureReason::folderMissing;
    case ERROR_WRITE_PROTECT:
        return SaveFailureReason::noPermission;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return SaveFailureReason::diskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return SaveFailureReason::readOnlyOrInUse;
    case ERROR_ACCESS_DENIED:
        return reasonForAccessDenied(path);
    default:
        return SaveFailureReason::other;
    }
}

SaveFailure explainFailure(const char* path) {
    const DWORD error = GetLastError();
    SaveFailure failure;
    failure.reason = reasonFor(error, path);
    // MAX_WIDTH_MASK: one line, without the line break the messages end in. Should the system
    // have no words for the error, the message stays empty.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                       FORMAT_MESSAGE_MAX_WIDTH_MASK,
                   nullptr, error, 0, failure.systemMessage, sizeof failure.systemMessage, nullptr);
    for (std::size_t end = std::strlen(failure.systemMessage);
         end > 0 && failure.systemMessage[end - 1] == ' '; --end) {
        failure.systemMessage[end - 1] = '\0';
    }
    return failure;
}

constexpr FileOperations systemOperations{
    resolveLinks, createNewFile, adoptPermissions, writeAll,   syncToDisk,
    close,        replaceFile,   syncFolderOf,     removeFile, explainFailure};
} // namespace

const FileOperations& systemFileOperations() {
    return systemOperations;
}

std::uint32_t currentProcessId() {
    return static_cast<std::uint32_t>(GetCurrentProcessId());
}

} // namespace pelmora::platform
