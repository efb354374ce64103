// file_operations_windows.cpp - the writer's file services on Windows.
//
// Only the wide ("W") functions are used: the host's name is converted once from the ANSI code
// page to UTF-16, made a full path, and from then on travels as UTF-8 between the writer and
// these services (see file_operations.h), so that long paths (with the "\\?\" prefix), short
// (8.3) names and names the code page cannot spell all reach the system unchanged.
#include "device_name.h"
#include "file_operations_for_tests.h"
#include "long_path.h"
#include "windows_file_calls.h"

#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace pelmora::platform {

namespace {
HANDLE handleOf(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

// Errors of this layer's own, with the bit that Windows leaves to applications: the system has
// no words for them, and explainFailure knows what they mean.
constexpr DWORD kErrorDeviceName = 0x20000001;
constexpr DWORD kErrorPermissionsNotKept = 0x20000002;

// STATUS_DELETE_PENDING: the file is marked to be deleted and goes when its last holder lets go.
// Windows reports it as ERROR_ACCESS_DENIED.
constexpr LONG kStatusDeletePending = static_cast<LONG>(0xC0000056);
// ERROR_DELETE_PENDING, which newer systems give for it in some calls (not in every header set).
constexpr DWORD kErrorDeletePending = 303;

// PROTECTED_DACL_SECURITY_INFORMATION and UNPROTECTED_DACL_SECURITY_INFORMATION (not in every
// header set): whether an access list put on a file takes what its folder passes on.
constexpr SECURITY_INFORMATION kProtectedDacl = 0x80000000;
constexpr SECURITY_INFORMATION kUnprotectedDacl = 0x20000000;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes a handle when it goes out of scope.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
    ~ScopedHandle() {
        if (isOpen()) {
            CloseHandle(handle_);
        }
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// `text` in `codePage` as UTF-16; false (with the system's error) if it is not valid text.
bool toWide(const char* text, UINT codePage, std::wstring& wide) {
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide.assign(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length) - 1); // without the terminating zero
    return true;
}

std::string toUtf8(const std::wstring& wide) {
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text.data(), length, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

// A path as the writer keeps it (UTF-8, full) in the form the wide functions take at any length.
std::wstring systemPath(const char* path) {
    std::wstring wide;
    toWide(path, CP_UTF8, wide); // made by toUtf8 below: always valid
    return withLongPathPrefix(wide);
}

// "C:\a\..\b/c.roi", "b\c.roi" (from the current folder), "\\server\share\c.roi": the full path
// with backslashes, "." and ".." resolved.
bool fullPathOf(const std::wstring& path, std::wstring& full) {
    if (path.compare(0, 4, L"\\\\?\\") == 0) {
        full = path; // already in the system's own form
        return true;
    }
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return false;
    }
    full.assign(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return false;
    }
    full.resize(length);
    return true;
}

// The path of an open file or folder as the system knows it, every link followed and every short
// name made long; false when the system cannot tell (some network file systems).
bool finalPathOf(HANDLE opened, std::wstring& path) {
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD size = GetFinalPathNameByHandleW(opened, nullptr, 0, flags);
    if (size == 0) {
        return false;
    }
    std::wstring found(size, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(opened, found.data(), size, flags);
    if (length == 0 || length >= size) {
        return false;
    }
    found.resize(length);
    path = withoutLongPathPrefix(found);
    return true;
}

// Opening the path follows every link in it to the file itself, whose path the system then
// tells. Asking for no access at all opens even a file that another program holds.
bool resolveLinks(const char* hostPath, std::string& file) {
    std::wstring given;
    std::wstring full;
    if (!toWide(hostPath, CP_ACP, given)) {
        return false;
    }
    // Refused before anything is opened: the system would open the device (or, on some systems,
    // fail with "file not found"), and under Wine a device name leads into /dev.
    if (isDeviceName(given)) {
        SetLastError(kErrorDeviceName);
        return false;
    }
    if (!fullPathOf(given, full)) {
        return false;
    }
    const HANDLE opened = CreateFileW(withLongPathPrefix(full).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Nothing there yet, nothing we may open, or a system that cannot tell the final path: the
    // full path as given (creating the temporary file beside it says what is wrong, if anything).
    if (opened != INVALID_HANDLE_VALUE) {
        finalPathOf(opened, full);
        CloseHandle(opened);
    }
    file = toUtf8(full);
    return true;
}

// Marks the open file to be deleted when its last handle closes (true), or to stay (false).
bool setDeleteOnClose(HANDLE file, bool deleteOnClose) {
    // Its one field is set without naming it: the headers' DeleteFile macro renames a field
    // written after it (to DeleteFileA) in some header sets and not in others.
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(deleteOnClose ? TRUE : FALSE)};
    return windowsFileCalls().setFileInformation(file, FileDispositionInfo, &disposition,
                                                 sizeof disposition) != 0;
}

CreateResult createNewFile(const char* path, const char* replacedPath, FileHandle* file) {
    // An encrypted file is replaced by an encrypted one: Windows encrypts a file only as it is
    // made (or, by name, once it is closed), and a plain copy of the text would stay on the disk.
    const DWORD replaced = windowsFileCalls().fileAttributes(systemPath(replacedPath).c_str());
    const bool encrypted = replaced != INVALID_FILE_ATTRIBUTES &&
                           (replaced & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                           (replaced & FILE_ATTRIBUTE_ENCRYPTED) != 0;
    const DWORD attributes =
        (encrypted ? FILE_ATTRIBUTE_ENCRYPTED : FILE_ATTRIBUTE_NORMAL) | FILE_FLAG_SEQUENTIAL_SCAN;
    // CREATE_NEW: never open a file that someone else created. No sharing: nobody reads a file
    // that is only half written, and no scanner can hold it and so keep it from being moved or
    // deleted. DELETE access: to mark it for deletion, and to move it through this handle.
    // WRITE_DAC and WRITE_OWNER: to give it the old file's access list and owner (the one who
    // makes a file gets the access asked for, whatever the folder passes on to it). Read access:
    // Windows compresses a file only through a handle that may read it too.
    const std::wstring wide = systemPath(path);
    const WindowsFileCalls& calls = windowsFileCalls();
    constexpr DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC;
    HANDLE handle = calls.createFile(wide.c_str(), access | WRITE_OWNER, 0, CREATE_NEW, attributes);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        // A network share may refuse the right to change the owner even on a new file; the owner
        // is only kept where the system allows anyway.
        handle = calls.createFile(wide.c_str(), access, 0, CREATE_NEW, attributes);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CreateResult::nameTaken
                                                                           : CreateResult::failed;
    }
    // From here on, closing the handle deletes the file, also when the process ends without
    // closing it. (FILE_FLAG_DELETE_ON_CLOSE would do that too, but could never be undone.) A
    // file system without this mark (some network shares) still gets the file removed by name.
    setDeleteOnClose(handle, true);
    *file = reinterpret_cast<FileHandle>(handle);
    return CreateResult::created;
}

// Whether the user may replace the file at `path`: what Windows asks of a rename that replaces
// it is the right to delete it, so the file is opened for that alone (and closed at once).
enum class ReplaceCheck {
    allowed,
    held,         // another program holds it without letting others delete it: waiting may help
    refused,      // the user may not delete it (neither the file nor its folder allows it)
    beingDeleted, // it is marked to be deleted, and goes when its last holder lets go
    unknown,      // gone meanwhile, or an answer that says nothing about it
};

ReplaceCheck checkReplacing(const std::wstring& path, DWORD share = kShareAll) {
    const WindowsFileCalls& calls = windowsFileCalls();
    const HANDLE opened = calls.createFile(path.c_str(), DELETE, share, OPEN_EXISTING, 0);
    if (opened != INVALID_HANDLE_VALUE) {
        CloseHandle(opened);
        return ReplaceCheck::allowed;
    }
    const DWORD error = GetLastError();
    const LONG status = calls.lastNtStatus(); // before anything else replaces it
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return ReplaceCheck::held;
    case kErrorDeletePending:
        return ReplaceCheck::beingDeleted;
    case ERROR_ACCESS_DENIED:
        return status == kStatusDeletePending ? ReplaceCheck::beingDeleted : ReplaceCheck::refused;
    default:
        return ReplaceCheck::unknown;
    }
}

// The descriptor in `descriptor` (self-relative): whether its access list is protected from
// what the folder passes on.
bool isDaclProtected(const std::vector<unsigned char>& descriptor) {
    SECURITY_DESCRIPTOR_RELATIVE header{};
    if (descriptor.size() < sizeof header) {
        return false;
    }
    std::memcpy(&header, descriptor.data(), sizeof header);
    return (header.Control & SE_DACL_PROTECTED) != 0;
}

// Puts the access list of the open file `from` on the open file `to`, as it is: its entries
// (those the folder passed on, marked so, and those set on the file itself), and whether it is
// protected from what the folder passes on. The owner too, where the system lets the user set it
// (the old owner is the user, or a group the user may own files for); elsewhere the new file is
// the user's, which opens it to nobody else. False when the access list could not be read or put.
//
// The access list the new file was made with is kept meanwhile: should the move fail, it is put
// back, so that the file can still be deleted. (Wine lets nobody delete a file that its owner may
// not write to, and a colleague's access list can make it so; Windows asks for the right to delete
// only when a file is opened.) One save at a time: the writer runs on the host's thread. Plain
// data, zero at load: no code runs to set it up.
struct AccessListMadeWith {
    HANDLE file;
    unsigned char descriptor[4096];
};
AccessListMadeWith madeWith{};

bool copyAccessList(HANDLE from, HANDLE to) {
    const WindowsFileCalls& calls = windowsFileCalls();
    DWORD flags = 0;
    if (calls.volumeFlags(to, &flags) != 0 && (flags & FILE_PERSISTENT_ACLS) == 0) {
        return true; // FAT, exFAT: no access lists, so none to keep
    }
    DWORD ownSize = 0;
    madeWith.file = calls.getSecurity(to, DACL_SECURITY_INFORMATION, madeWith.descriptor,
                                      sizeof madeWith.descriptor, &ownSize) != 0
                        ? to
                        : nullptr;
    constexpr SECURITY_INFORMATION parts = DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION;
    DWORD needed = 0;
    calls.getSecurity(from, parts, nullptr, 0, &needed);
    if (needed == 0) {
        return false;
    }
    std::vector<unsigned char> descriptor(needed);
    if (calls.getSecurity(from, parts, descriptor.data(), needed, &needed) == 0) {
        return false;
    }
    const SECURITY_INFORMATION inheritance =
        isDaclProtected(descriptor) ? kProtectedDacl : kUnprotectedDacl;
    if (calls.setSecurity(to, DACL_SECURITY_INFORMATION | inheritance, descriptor.data()) == 0) {
        return false;
    }
    calls.setSecurity(to, OWNER_SECURITY_INFORMATION, descriptor.data()); // where allowed
    return true;
}

// What Windows' own replace (ReplaceFileW) keeps of the replaced file, the new file gets: its
// access list and owner (above), encryption (createNewFile), compression and creation time, and
// the attributes the user sets: "hidden", "system" and "not indexed". "Read-only": Windows
// refuses to replace a read-only file, and so does the writer, before it writes anything (also
// where the system would let the move through); and so it does for a file the user may not
// delete, which the move would refuse.
bool adoptPermissions(FileHandle file, const char* replacedPath) {
    madeWith.file = nullptr;
    const std::wstring replaced = systemPath(replacedPath);
    const DWORD attributes = windowsFileCalls().fileAttributes(replaced.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return true; // no file to take after (a folder: the move will say so)
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 ||
        checkReplacing(replaced) == ReplaceCheck::refused) {
        SetLastError(ERROR_ACCESS_DENIED); // explainFailure tells which
        return false;
    }
    const WindowsFileCalls& calls = windowsFileCalls();
    const ScopedHandle old(calls.createFile(replaced.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                            kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    if (!old.isOpen()) {
        const DWORD error = GetLastError();
        const bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                          calls.lastNtStatus() == kStatusDeletePending;
        if (gone) {
            return true; // deleted meanwhile, or going: nothing left to take after
        }
        SetLastError(kErrorPermissionsNotKept);
        return false;
    }
    if (!copyAccessList(old.get(), handleOf(file))) {
        SetLastError(kErrorPermissionsNotKept);
        return false;
    }
    // None of the rest protects the file: a file system that refuses any of it (a network share
    // may) does not cost the user the save.
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(old.get(), &information) == 0) {
        return true;
    }
    FILE_BASIC_INFO basic{}; // times of zero: left as they are
    basic.CreationTime.LowPart = information.ftCreationTime.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(information.ftCreationTime.dwHighDateTime);
    const DWORD kept =
        information.dwFileAttributes &
        (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    basic.FileAttributes = kept != 0 ? kept | FILE_ATTRIBUTE_ARCHIVE : 0; // 0: left as they are
    calls.setFileInformation(handleOf(file), FileBasicInfo, &basic, sizeof basic);
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_COMPRESSED) != 0) {
        USHORT format = COMPRESSION_FORMAT_DEFAULT;
        DWORD returned = 0;
        DeviceIoControl(handleOf(file), FSCTL_SET_COMPRESSION, &format, sizeof format, nullptr, 0,
                        &returned, nullptr);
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

// Errors by which a system or file system says it does not know a rename request (its class or
// its flags), rather than that this rename is refused: then the older request is tried, and after
// it the move by name, which gives the true reason if there is one. (Some systems fail the call
// without setting an error at all.)
bool meansNotSupported(DWORD error) {
    return error == ERROR_SUCCESS || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_INVALID_NAME ||
           error == ERROR_NOT_SAME_DEVICE;
}

// FILE_RENAME_INFO as Windows reads it since Windows 10 1607: the first field is ReplaceIfExists
// (a BOOLEAN) for FileRenameInfo and Flags (a DWORD, in a union with it) for FileRenameInfoEx.
// Some header sets know only the first, so the record is spelt out here; the rest of it must lie
// where the headers' record has it.
struct RenameRequest {
    DWORD flags; // for FileRenameInfo: 1 is ReplaceIfExists = TRUE (the rest of the DWORD is 0)
    HANDLE rootDirectory;
    DWORD fileNameLength; // in bytes, without the terminating zero
    WCHAR fileName[1];
};
static_assert(offsetof(RenameRequest, rootDirectory) == offsetof(FILE_RENAME_INFO, RootDirectory));
static_assert(offsetof(RenameRequest, fileNameLength) ==
              offsetof(FILE_RENAME_INFO, FileNameLength));
static_assert(offsetof(RenameRequest, fileName) == offsetof(FILE_RENAME_INFO, FileName));
static_assert(sizeof(RenameRequest) == sizeof(FILE_RENAME_INFO));

constexpr DWORD kRenameReplaceIfExists = 0x1; // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kRenamePosixSemantics = 0x2;  // FILE_RENAME_FLAG_POSIX_SEMANTICS

// The rename through the handle: the file is never closed before it is in place, so a scanner
// that opens every new file cannot get between. The deletion mark is cleared just before, and set
// again if the rename fails.
//
// First as Linux renames (FileRenameInfoEx with POSIX semantics, Windows 10 1607 and later): the
// old file is replaced even while other programs hold it open, if they let others delete it, as
// scanners, indexers and sync clients do; they keep reading the old contents. Where the system or
// the file system does not know that request (older Windows, FAT, some network shares), the older
// FileRenameInfo, which refuses to replace a file that anyone holds open; where it knows neither,
// the file is closed and moved by name.
MoveResult moveOpenFile(FileHandle file, const char* to) {
    const HANDLE handle = handleOf(file);
    // Everything that takes memory comes first: once the mark is cleared nothing may throw, or a
    // file that is no longer marked would outlive the failed save.
    const std::wstring target = systemPath(to);
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    // The record ends in the name, whose length it gives: room for it, and a zero.
    std::vector<unsigned char> buffer(sizeof(RenameRequest) + nameBytes);
    auto* rename = reinterpret_cast<RenameRequest*>(buffer.data());
    rename->flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    rename->rootDirectory = nullptr;
    rename->fileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->fileName, target.c_str(), nameBytes + sizeof(wchar_t));
    const auto size = static_cast<DWORD>(buffer.size());
    const WindowsFileCalls& calls = windowsFileCalls();

    SetLastError(ERROR_SUCCESS);
    if (!setDeleteOnClose(handle, false)) {
        const DWORD error = GetLastError();
        if (meansNotSupported(error)) {
            return MoveResult::notSupported; // never marked, then: close keeps it
        }
        return MoveResult::failed;
    }
    SetLastError(ERROR_SUCCESS);
    if (calls.setFileInformation(handle, kFileRenameInfoEx, rename, size) != 0) {
        return MoveResult::moved;
    }
    DWORD error = GetLastError();
    if (meansNotSupported(error)) {
        rename->flags = TRUE; // ReplaceIfExists
        SetLastError(ERROR_SUCCESS);
        if (calls.setFileInformation(handle, FileRenameInfo, rename, size) != 0) {
            return MoveResult::moved;
        }
        error = GetLastError();
        if (meansNotSupported(error)) {
            return MoveResult::notSupported;
        }
    }
    if (!setDeleteOnClose(handle, true) && madeWith.file == handle) {
        calls.setSecurity(handle, DACL_SECURITY_INFORMATION, madeWith.descriptor);
        setDeleteOnClose(handle, true);
    }
    SetLastError(error); // for explainFailure
    return MoveResult::failed;
}

// By name, for file systems that cannot rename an open file. MOVEFILE_WRITE_THROUGH promises
// less than its name: Microsoft documents only that a move done as a copy and a delete (to
// another volume, which this never is) is flushed before the call returns. The folder's flush
// below is what makes the move stay.
bool replaceFile(const char* from, const char* to) {
    return MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Windows documents no way to wait for a folder entry to reach the disk. Flushing a handle of the
// folder, opened for writing, writes out the file system's own records of the folder on NTFS
// (its journal, with the move in it), so that the move survives a power cut. Where the system
// does not allow it (no right to open the folder for writing, a file system or network share that
// refuses the flush, Wine, which ignores it), nothing more can be done, and the save is not failed
// for it: the move itself is complete.
bool syncFolderOf(const char* path) {
    std::wstring folder = systemPath(path);
    const std::size_t lastSeparator = folder.find_last_of(L'\\');
    if (lastSeparator == std::wstring::npos) {
        return true;
    }
    folder.resize(lastSeparator + 1); // "C:\" keeps its separator; others do not mind it
    const HANDLE handle = CreateFileW(folder.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(handle);
        CloseHandle(handle);
    }
    return true;
}

// Also called while a failed save is cleaned up, perhaps as an out-of-memory error unwinds: it
// must not throw, so running out of memory here is a failure like any other.
bool removeFile(const char* path) {
    try {
        return DeleteFileW(systemPath(path).c_str()) != 0;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

// "C:\" for "C:\a\b": the root of a drive-letter path; empty for any other path.
std::wstring driveRootOf(const std::wstring& path) {
    const std::wstring plain = withoutLongPathPrefix(path);
    if (plain.size() >= 2 && plain[1] == L':') {
        return plain.substr(0, 2) + L"\\";
    }
    return {};
}

// Whether a folder on the way to `path` is a file: the nearest part of the path that exists is
// not a folder.
bool hasFileForFolder(const std::wstring& path) {
    std::wstring part = path;
    for (;;) {
        const std::size_t separator = part.find_last_of(L'\\');
        if (separator == std::wstring::npos || separator < 3) {
            return false; // up to the root ("C:\", "\\"): none of it exists
        }
        part.resize(separator);
        const DWORD attributes = windowsFileCalls().fileAttributes(part.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        }
    }
}

// "Not found": a name too long for the system, a missing drive, a folder on the way that is a
// file, or a missing folder. (The file itself is never what is missing: the services that fail so
// all create or replace a file.)
SaveFailureReason reasonForNotFound(const char* path, SaveFailureReason otherwise) {
    const std::wstring wide = systemPath(path);
    if (hasNameTooLong(wide)) {
        return SaveFailureReason::pathTooLong;
    }
    const std::wstring root = driveRootOf(wide);
    if (!root.empty() && GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR) {
        return SaveFailureReason::driveMissing;
    }
    if (hasFileForFolder(wide)) {
        return SaveFailureReason::folderIsAFile;
    }
    return otherwise;
}

// Windows answers "access denied" for several things the user should tell apart; what is at the
// path tells which, and for a file, whether the user may delete it: another program holding the
// file (waiting may help), a file being deleted (waiting may help too), or a file the user may
// not replace (waiting does not).
SaveFailureReason reasonForAccessDenied(const char* path) {
    const std::wstring wide = systemPath(path);
    const DWORD attributes = windowsFileCalls().fileAttributes(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return windowsFileCalls().lastNtStatus() == kStatusDeletePending
                   ? SaveFailureReason::fileBeingDeleted
                   : SaveFailureReason::noPermission; // the folder refused a new file
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return SaveFailureReason::folderHasThatName;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return SaveFailureReason::readOnlyOrInUse;
    }
    switch (checkReplacing(wide)) {
    case ReplaceCheck::refused:
        return SaveFailureReason::mayNotReplace;
    case ReplaceCheck::beingDeleted:
        return SaveFailureReason::fileBeingDeleted;
    case ReplaceCheck::allowed:
        break;
    default:
        return SaveFailureReason::fileInUse;
    }
    // The user may delete it. Then a holder that lets others delete it stood in the way (the
    // older rename refuses a file that anyone holds open), which opening the file for the user
    // alone shows; with no holder, the file system refused the replace itself (Wine, for one,
    // asks the right to delete only of the move: a colleague's file in a folder with the sticky
    // bit).
    return checkReplacing(wide, 0) == ReplaceCheck::allowed ? SaveFailureReason::replaceRefused
                                                            : SaveFailureReason::fileInUse;
}

SaveFailureReason reasonFor(DWORD error, const char* path) {
    switch (error) {
    case kErrorDeviceName:
        return SaveFailureReason::deviceName;
    case kErrorPermissionsNotKept:
        return SaveFailureReason::permissionsNotKept;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
        return reasonForNotFound(path, SaveFailureReason::folderMissing);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return reasonForNotFound(path, SaveFailureReason::other);
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return SaveFailureReason::folderMissing;
    case ERROR_FILENAME_EXCED_RANGE:
        return SaveFailureReason::pathTooLong;
    case ERROR_WRITE_PROTECT:
        return SaveFailureReason::noPermission;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return SaveFailureReason::diskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return SaveFailureReason::fileInUse;
    case kErrorDeletePending:
        return SaveFailureReason::fileBeingDeleted;
    case ERROR_ACCESS_DENIED:
        return reasonForAccessDenied(path);
    default:
        return SaveFailureReason::other;
    }
}

SaveFailure explainFailure(const char* path) {
    const DWORD error = GetLastError();
    SaveFailure failure;
    try { // as removeFile: it may be asked while a failed save is cleaned up
        failure.reason = reasonFor(error, path);
    } catch (const std::bad_alloc&) {
        failure.reason = SaveFailureReason::other;
    }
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
    resolveLinks, createNewFile, adoptPermissions, writeAll,   syncToDisk,    close,
    moveOpenFile, replaceFile,   syncFolderOf,     removeFile, explainFailure};

// ---- The calls a test may answer in place of the system (windows_file_calls.h) ----------------

HANDLE systemCreateFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                        DWORD flagsAndAttributes) {
    return CreateFileW(path, access, share, nullptr, disposition, flagsAndAttributes, nullptr);
}

DWORD systemFileAttributes(const wchar_t* path) {
    return GetFileAttributesW(path);
}

BOOL systemSetFileInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* information,
                              DWORD size) {
    return SetFileInformationByHandle(file, kind, information, size);
}

// A function of a system library, found at its first use. The security calls live in ADVAPI32,
// which the DLL does not import (it imports KERNEL32 alone), and which every Windows has: loaded
// by its name alone, it comes from the system folder (it is one of the system's known DLLs).
// Both pointers are set once and never change; a second thread that sets them too sets the same.
FARPROC systemFunction(const wchar_t* library, const char* name) {
    HMODULE module = GetModuleHandleW(library);
    if (module == nullptr) {
        module = LoadLibraryW(library);
    }
    return module == nullptr ? nullptr : GetProcAddress(module, name);
}

template <typename Function>
Function* systemFunction(const wchar_t* library, const char* name) {
    // FARPROC to the function's own type: how GetProcAddress's result is always used.
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(systemFunction(library, name)));
}

using GetKernelObjectSecurityCall = BOOL WINAPI(HANDLE, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR,
                                                DWORD, LPDWORD);
using SetKernelObjectSecurityCall = BOOL WINAPI(HANDLE, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR);
using RtlGetLastNtStatusCall = LONG WINAPI();

BOOL systemGetSecurity(HANDLE file, SECURITY_INFORMATION parts, PSECURITY_DESCRIPTOR descriptor,
                       DWORD size, DWORD* needed) {
    static GetKernelObjectSecurityCall* const call =
        systemFunction<GetKernelObjectSecurityCall>(L"advapi32.dll", "GetKernelObjectSecurity");
    if (call == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    return call(file, parts, descriptor, size, needed);
}

BOOL systemSetSecurity(HANDLE file, SECURITY_INFORMATION parts, PSECURITY_DESCRIPTOR descriptor) {
    static SetKernelObjectSecurityCall* const call =
        systemFunction<SetKernelObjectSecurityCall>(L"advapi32.dll", "SetKernelObjectSecurity");
    if (call == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    return call(file, parts, descriptor);
}

BOOL systemVolumeFlags(HANDLE file, DWORD* flags) {
    return GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, flags, nullptr, 0);
}

LONG systemLastNtStatus() {
    static RtlGetLastNtStatusCall* const call =
        systemFunction<RtlGetLastNtStatusCall>(L"ntdll.dll", "RtlGetLastNtStatus");
    return call == nullptr ? 0 : call();
}

constexpr WindowsFileCalls systemCalls{
    systemCreateFile,  systemFileAttributes, systemSetFileInformation, systemGetSecurity,
    systemSetSecurity, systemVolumeFlags,    systemLastNtStatus};

// Null means the system's calls (a plain pointer, valid before any static constructor has run).
const WindowsFileCalls* swappedCalls = nullptr;
} // namespace

const FileOperations& systemFileOperations() {
    return systemOperations;
}

const WindowsFileCalls& windowsFileCalls() {
    return swappedCalls != nullptr ? *swappedCalls : systemCalls;
}

const WindowsFileCalls& systemWindowsFileCalls() {
    return systemCalls;
}

void useWindowsFileCallsForTests(const WindowsFileCalls* calls) {
    swappedCalls = calls;
}

std::uint32_t currentProcessId() {
    return static_cast<std::uint32_t>(GetCurrentProcessId());
}

} // namespace pelmora::platform
