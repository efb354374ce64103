// file_operations.h - the platform layer through which the writer creates, fills and replaces
// files.
//
// This is the only place where the ROI file writer touches the operating system's file services.
// One implementation per platform: file_operations_posix.cpp and file_operations_windows.cpp.
// The writer reaches them through one table, so that tests can swap in a table that fails on
// purpose (file_operations_for_tests.h).
#pragma once

#include "../save_failure.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelmora::platform {

// An open file as the platform knows it: a descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;

enum class CreateResult {
    created,
    nameTaken, // something already exists under that name: try another
    failed,
};

enum class MoveResult {
    moved,
    failed,
    notSupported, // the file system cannot move an open file: close it and move it by name
};

// Every file service the writer uses. Each returns true (or `created`, `moved`) only on full
// success. On a failure, explainFailure tells why.
//
// Paths: the host hands the file name as text in the system's 8-bit encoding (on Windows, the
// ANSI code page). resolveLinks takes it in that form and gives back the target in the form that
// every other service takes: on POSIX the same bytes, on Windows the full path in UTF-8, so that
// no character the code page cannot hold is lost on the way (and none is converted back).
struct FileOperations {
    // The file that a save to `hostPath` replaces: the path itself or, when it is a symbolic link,
    // the file that the link leads to (through any number of links; it need not exist yet).
    bool (*resolveLinks)(const char* hostPath, std::string& file);
    // Creates a new, empty file for writing, only if nothing exists under `path` yet, to replace
    // the file at `replacedPath` (which need not exist). On Windows the file is marked to be
    // deleted when it is closed, until moveOpenFile keeps it: a save that fails or crashes never
    // leaves it behind; and it is encrypted when the file it replaces is, so that an encrypted
    // file is never replaced by a plain one.
    CreateResult (*createNewFile)(const char* path, const char* replacedPath, FileHandle* file);
    // Gives the new `file` the permissions of the file at `replacedPath`, never more open than
    // that file; the permissions a new file gets by default when there is no such file. Fails,
    // before anything is written, when that file may not be replaced (Windows: a read-only file,
    // or one the user may not delete) or when its permissions cannot be carried over (Windows:
    // its access list could not be read or put on the new file).
    bool (*adoptPermissions)(FileHandle file, const char* replacedPath);
    // Writes all `count` bytes; a short write counts as a failure.
    bool (*writeAll)(FileHandle file, const char* bytes, std::size_t count);
    // Waits until the file's contents are on the disk.
    bool (*syncToDisk)(FileHandle file);
    // Closes the file. The handle is released even when the result is false.
    bool (*close)(FileHandle file);
    // Puts the open `file` in place of `to` in one step, through its own handle, so that no other
    // program can take hold of it between closing and moving; a file at `to` is replaced. Once
    // moved, the file stays when it is closed. On `failed` it is still marked to be deleted when
    // closed; on `notSupported` it no longer is, and is to be closed and moved by name. Null
    // where files are only moved by name (POSIX, where a move never minds an open file).
    MoveResult (*moveOpenFile)(FileHandle file, const char* to);
    // Puts the closed file `from` in place of `to` in one step; a file at `to` is replaced.
    bool (*replaceFile)(const char* from, const char* to);
    // Waits until the folder that holds `path` is on the disk, with the file just moved there.
    bool (*syncFolderOf)(const char* path);
    bool (*removeFile)(const char* path);
    // Why the service called last failed. Asked right after the failure, before any other call
    // (the system keeps only its latest error). `path`: the path that service worked on, or for
    // an open file, that file's path.
    SaveFailure (*explainFailure)(const char* path);
};

// The table in use: the system's own, unless a test has swapped it.
const FileOperations& fileOperations();

// The table of the system's own file services.
const FileOperations& systemFileOperations();

// Tells this process apart from others that may write beside the same target at the same time.
std::uint32_t currentProcessId();

} // namespace pelmora::platform
