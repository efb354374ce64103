// file_operations_windows.cpp - the writer's file services on Windows.
//
// Only the wide ("W") functions are used: the host's name is converted once from the ANSI code
// page to UTF-16, made a full path, and from then on travels as UTF-8 between the writer and
// these services (see file_operations.h), so that long paths (with the "\\?\" prefix), short
// (8.3) names and names the code page cannot spell all reach the system unchanged.
#include "file_operations.h"
#include "long_path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <new>
#include <vector>

namespace pelmora::platform {

namespace {
HANDLE handleOf(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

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
    if (!toWide(hostPath, CP_ACP, given) || !fullPathOf(given, full)) {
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
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

CreateResult createNewFile(const char* path, FileHandle* file) {
    // CREATE_NEW: never open a file that someone else created. No sharing: nobody reads a file
    // that is only half written, and no scanner can hold it and so keep it from being moved or
    // deleted. DELETE access: to mark it for deletion, and to move it through this handle.
    const HANDLE handle =
        CreateFileW(systemPath(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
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

// Windows keeps a file's permissions in its access list. The new file is made in the old one's
// folder, so it gets the permissions that the folder gives every file made in it, as the old file
// did; an access list set on the old file by hand is not carried over. What the user sets on the
// file itself are its attributes: "hidden", "system" and "not indexed" are carried over to the
// new file. "Read-only": Windows refuses to replace a read-only file, and so does the writer,
// before it writes anything (also where the system would let the move through).
bool adoptPermissions(FileHandle file, const char* replacedPath) {
    const DWORD attributes = GetFileAttributesW(systemPath(replacedPath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return true; // no file to take after (a folder: the move will say so)
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (kept == 0) {
        return true;
    }
    // These attributes hide or describe the file; none of them protects it. A file system that
    // refuses them (a network share may) does not cost the user the save.
    FILE_BASIC_INFO basic{}; // times of zero: left as they are
    basic.FileAttributes = kept | FILE_ATTRIBUTE_ARCHIVE;
    SetFileInformationByHandle(handleOf(file), FileBasicInfo, &basic, sizeof basic);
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

// Errors by which a file system says it cannot rename an open file, rather than that this rename
// is refused: then the move by name is tried, which gives the true reason if there is one. (Some
// systems fail the call without setting an error at all.)
bool meansNotSupported(DWORD error) {
    return error == ERROR_SUCCESS || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_INVALID_NAME ||
           error == ERROR_NOT_SAME_DEVICE;
}

// The rename through the handle: the file is never closed before it is in place, so a scanner
// that opens every new file cannot get between. The deletion mark is cleared just before, and set
// again if the rename fails.
MoveResult moveOpenFile(FileHandle file, const char* to) {
    const HANDLE handle = handleOf(file);
    // Everything that takes memory comes first: once the mark is cleared nothing may throw, or a
    // file that is no longer marked would outlive the failed save.
    const std::wstring target = systemPath(to);
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    // FILE_RENAME_INFO ends in the name, whose length it gives: room for it, and a zero.
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, target.c_str(), nameBytes + sizeof(wchar_t));

    SetLastError(ERROR_SUCCESS);
    if (!setDeleteOnClose(handle, false)) {
        const DWORD error = GetLastError();
        if (meansNotSupported(error)) {
            return MoveResult::notSupported; // never marked, then: close keeps it
        }
        return MoveResult::failed;
    }
    SetLastError(ERROR_SUCCESS);
    if (SetFileInformationByHandle(handle, FileRenameInfo, rename,
                                   static_cast<DWORD>(buffer.size())) != 0) {
        return MoveResult::moved;
    }
    const DWORD error = GetLastError();
    if (meansNotSupported(error)) {
        return MoveResult::notSupported;
    }
    setDeleteOnClose(handle, true);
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

// "Not found": a name too long for the system, a missing drive or a missing folder. (The file
// itself is never what is missing: the services that fail so all create or replace a file.)
SaveFailureReason reasonForNotFound(const char* path, SaveFailureReason otherwise) {
    const std::wstring wide = systemPath(path);
    if (hasNameTooLong(wide)) {
        return SaveFailureReason::pathTooLong;
    }
    const std::wstring root = driveRootOf(wide);
    if (!root.empty() && GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR) {
        return SaveFailureReason::driveMissing;
    }
    return otherwise;
}

// Windows answers "access denied" for several things the user should tell apart; what is at the
// path tells which. A file that is neither read-only nor a folder is one that another program
// holds (open without sharing its deletion, or being deleted): waiting may help.
SaveFailureReason reasonForAccessDenied(const char* path) {
    const DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return SaveFailureReason::noPermission; // the folder refused a new file
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return SaveFailureReason::folderHasThatName;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return SaveFailureReason::readOnlyOrInUse;
    }
    return SaveFailureReason::fileInUse;
}

SaveFailureReason reasonFor(DWORD error, const char* path) {
    switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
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
} // namespace

const FileOperations& systemFileOperations() {
    return systemOperations;
}

std::uint32_t currentProcessId() {
    return static_cast<std::uint32_t>(GetCurrentProcessId());
}

} // namespace pelmora::platform
