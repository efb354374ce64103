// windows_file_calls.h - the Windows calls whose answers decide how a save goes.
//
// How the rename is asked for, what an access-denied error means, and which access list the new
// file gets all depend on what Windows answers, and Wine answers some of these as no Windows
// does (it knows no POSIX rename, and reports no file as being deleted). So these calls go
// through one table, which a test can replace to answer as Windows would, and to see what was
// asked (file_operations_for_tests.h). Everything else calls the system directly.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace pelmora::platform {

// The class of the rename request with flags (Windows 10 1607 and later), 22 in Microsoft's
// FILE_INFO_BY_HANDLE_CLASS. Some header sets leave it out, or number the classes after it wrongly.
inline constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
static_assert(FileRenameInfo == 3 && FileIoPriorityHintInfo == 12, "Microsoft's numbering");

struct WindowsFileCalls {
    using CreateFileCall = HANDLE(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                                  DWORD flagsAndAttributes);
    using FileAttributesCall = DWORD(const wchar_t* path);
    using SetFileInformationCall = BOOL(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind,
                                        void* information, DWORD size);
    using GetSecurityCall = BOOL(HANDLE file, SECURITY_INFORMATION parts,
                                 PSECURITY_DESCRIPTOR descriptor, DWORD size, DWORD* needed);
    using SetSecurityCall = BOOL(HANDLE file, SECURITY_INFORMATION parts,
                                 PSECURITY_DESCRIPTOR descriptor);
    using VolumeFlagsCall = BOOL(HANDLE file, DWORD* flags);
    using LastNtStatusCall = LONG();

    // CreateFileW, with no security attributes and no template file.
    CreateFileCall* createFile;
    // GetFileAttributesW.
    FileAttributesCall* fileAttributes;
    // SetFileInformationByHandle.
    SetFileInformationCall* setFileInformation;
    // GetKernelObjectSecurity and SetKernelObjectSecurity: the security descriptor of an open
    // file, self-relative, as the file system keeps it (control flags and every entry's own
    // flags included). False with ERROR_PROC_NOT_FOUND where the system has no such call.
    GetSecurityCall* getSecurity;
    SetSecurityCall* setSecurity;
    // The file system flags of the volume that holds an open file (GetVolumeInformationByHandleW):
    // FILE_PERSISTENT_ACLS where it keeps access lists.
    VolumeFlagsCall* volumeFlags;
    // The NT status behind the thread's last error (RtlGetLastNtStatus): Windows reports both a
    // refused access and a file being deleted as ERROR_ACCESS_DENIED, and only this tells them
    // apart. 0 where the system cannot tell.
    LastNtStatusCall* lastNtStatus;
};

// The table in use: the system's own, unless a test has swapped it.
const WindowsFileCalls& windowsFileCalls();

// The system's own calls.
const WindowsFileCalls& systemWindowsFileCalls();

} // namespace pelmora::platform
