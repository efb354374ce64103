// windows_file_calls_test.cpp - what the Windows file services ask of the system, and what they
// make of its answers, where Wine does not answer as Windows does: the rename request's class and
// flags and the older request tried after each refusal; what each error means to the user; and the
// access list carried from the old file's handle to the new one. The system's calls are replaced
// here by ones that answer as Windows would (windows_file_calls.h); the rest runs for real.
#if defined(_WIN32)

#include "platform/file_operations_for_tests.h"
#include "platform/windows_file_calls.h"
#include "roi_file_header.h"
#include "roi_file_test_support.h"
#include "support/file_faults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using pelmora::SaveFailureReason;
using pelmora::platform::CreateResult;
using pelmora::platform::FileHandle;
using pelmora::platform::kFileRenameInfoEx;
using pelmora::platform::MoveResult;
using pelmora::platform::systemFileOperations;
using pelmora::platform::systemWindowsFileCalls;
using pelmora::platform::WindowsFileCalls;
using roi_file_test::readFile;
using roi_file_test::ScratchFolder;
using roi_file_test::writeFile;
namespace fs = roi_file_test::fs;

constexpr LONG kStatusAccessDenied = static_cast<LONG>(0xC0000022);
constexpr LONG kStatusDeletePending = static_cast<LONG>(0xC0000056);
constexpr DWORD kErrorDeletePending = 303;

// What one test makes the system answer, and what was asked of it.
struct Answers {
    // The rename requests: their class and flags, in order, and the answer to each (an error, or
    // kDoIt).
    std::vector<std::pair<FILE_INFO_BY_HANDLE_CLASS, DWORD>> renames;
    std::vector<DWORD> renameErrors;
    std::wstring renamedTo;
    // Opening a file for DELETE alone (whether it may be replaced), and then for the user alone
    // (whether anyone holds it): 0 lets it open.
    DWORD deleteCheckError = 0;
    LONG deleteCheckStatus = 0;
    DWORD exclusiveCheckError = 0;
    // Opening the old file to read its access list: 0 lets it open.
    DWORD readControlError = 0;
    // Attributes added to what the system says of the file named `attributesOf`.
    std::wstring attributesOf;
    DWORD addedAttributes = 0;
    DWORD createdWithAttributes = 0; // asked for when the temporary file was made
    // The access list: an error for reading it, for putting it, for putting the owner; a
    // descriptor to give in place of the file's own; a volume without access lists.
    DWORD getSecurityError = 0;
    DWORD setDaclError = 0;
    DWORD setOwnerError = 0;
    std::vector<unsigned char> givenDescriptor;
    bool volumeWithoutAccessLists = false;
    std::vector<unsigned char> readDescriptor;
    std::vector<std::pair<SECURITY_INFORMATION, std::vector<unsigned char>>> setDescriptors;
};

constexpr DWORD kDoIt = 0xFFFFFFFF;

Answers* answers = nullptr;
LONG lastStatus = 0;

const WindowsFileCalls& real() {
    return systemWindowsFileCalls();
}

bool fail(DWORD error, LONG status = 0) {
    SetLastError(error);
    lastStatus = status;
    return false;
}

// A self-relative descriptor's length, as the system reads it (control, owner and access list).
std::vector<unsigned char> copyOfDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD size) {
    const auto* bytes = static_cast<const unsigned char*>(descriptor);
    return {bytes, bytes + size};
}

const WindowsFileCalls answering{
    [](const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
        if (access == DELETE && share != 0 && answers->deleteCheckError != 0) {
            fail(answers->deleteCheckError, answers->deleteCheckStatus);
            return INVALID_HANDLE_VALUE;
        }
        if (access == DELETE && share == 0 && answers->exclusiveCheckError != 0) {
            fail(answers->exclusiveCheckError);
            return INVALID_HANDLE_VALUE;
        }
        if ((access & READ_CONTROL) != 0 && answers->readControlError != 0) {
            fail(answers->readControlError, kStatusAccessDenied);
            return INVALID_HANDLE_VALUE;
        }
        if (disposition == CREATE_NEW) {
            answers->createdWithAttributes = flags & ~DWORD{FILE_FLAG_SEQUENTIAL_SCAN};
        }
        return real().createFile(path, access, share, disposition, flags);
    },
    [](const wchar_t* path) {
        const DWORD attributes = real().fileAttributes(path);
        return attributes != INVALID_FILE_ATTRIBUTES && answers->attributesOf == path
                   ? attributes | answers->addedAttributes
                   : attributes;
    },
    [](HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* information, DWORD size) -> BOOL {
        if (kind != FileRenameInfo && kind != kFileRenameInfoEx) {
            return real().setFileInformation(file, kind, information, size);
        }
        const auto* request = static_cast<FILE_RENAME_INFO*>(information);
        DWORD flags = 0;
        std::memcpy(&flags, request, sizeof flags); // the first field, as either class reads it
        const std::size_t asked = answers->renames.size();
        answers->renames.emplace_back(kind, flags);
        answers->renamedTo.assign(request->FileName, request->FileNameLength / sizeof(wchar_t));
        if (asked < answers->renameErrors.size() && answers->renameErrors[asked] != kDoIt) {
            return fail(answers->renameErrors[asked]);
        }
        // Done as the system would: Wine knows the older request only, which replaces alike.
        FILE_RENAME_INFO* older = static_cast<FILE_RENAME_INFO*>(information);
        older->ReplaceIfExists = TRUE;
        return real().setFileInformation(file, FileRenameInfo, older, size);
    },
    [](HANDLE file, SECURITY_INFORMATION parts, PSECURITY_DESCRIPTOR descriptor, DWORD size,
       DWORD* needed) -> BOOL {
        if (answers->getSecurityError != 0) {
            return fail(answers->getSecurityError);
        }
        if (!answers->givenDescriptor.empty()) {
            const std::vector<unsigned char>& given = answers->givenDescriptor;
            *needed = static_cast<DWORD>(given.size());
            if (size < given.size()) {
                return fail(ERROR_INSUFFICIENT_BUFFER);
            }
            std::memcpy(descriptor, given.data(), given.size());
            answers->readDescriptor = given;
            return TRUE;
        }
        const BOOL read = real().getSecurity(file, parts, descriptor, size, needed);
        if (read != 0) {
            answers->readDescriptor = copyOfDescriptor(descriptor, *needed);
        }
        return read;
    },
    [](HANDLE file, SECURITY_INFORMATION parts, PSECURITY_DESCRIPTOR descriptor) -> BOOL {
        const std::size_t length = answers->readDescriptor.size();
        answers->setDescriptors.emplace_back(parts, copyOfDescriptor(descriptor, length));
        if ((parts & DACL_SECURITY_INFORMATION) != 0 && answers->setDaclError != 0) {
            return fail(answers->setDaclError);
        }
        if ((parts & OWNER_SECURITY_INFORMATION) != 0 && answers->setOwnerError != 0) {
            return fail(answers->setOwnerError);
        }
        // A descriptor made up by the test is not put on a real file.
        return answers->givenDescriptor.empty() ? real().setSecurity(file, parts, descriptor)
                                                : TRUE;
    },
    [](HANDLE file, DWORD* flags) -> BOOL {
        if (answers->volumeWithoutAccessLists) {
            *flags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK; // as FAT and exFAT say
            return TRUE;
        }
        return real().volumeFlags(file, flags);
    },
    []() -> LONG { return lastStatus; },
};

class WindowsFileCallsTest : public ::testing::Test {
protected:
    WindowsFileCallsTest() {
        answers = &answers_;
        lastStatus = 0;
        pelmora::platform::useWindowsFileCallsForTests(&answering);
    }
    ~WindowsFileCallsTest() override {
        pelmora::platform::useWindowsFileCallsForTests(nullptr);
        answers = nullptr;
    }

    // A full path in the writer's form (UTF-8, backslashes).
    std::string path(const std::string& name) const {
        return scratch_.folder().string() + "\\" + name;
    }

    // Creates the temporary file beside `target`, as the writer does.
    FileHandle createBeside(const std::string& target) {
        FileHandle file = 0;
        EXPECT_EQ(systemFileOperations().createNewFile(path("merged.1-0.tmp").c_str(),
                                                       target.c_str(), &file),
                  CreateResult::created);
        return file;
    }

    SaveFailureReason reasonAfter(DWORD error, const std::string& at) const {
        SetLastError(error);
        return systemFileOperations().explainFailure(at.c_str()).reason;
    }

    ScratchFolder scratch_;
    Answers answers_;
};

const std::string kOldFile = "an older merge\r\n";
const std::string kNewFile = "the new merge\r\n";

// Puts kNewFile in place of `target` through moveOpenFile; what it came to.
MoveResult moveNewFileOver(const std::string& temporary, const std::string& target) {
    FileHandle file = 0;
    if (systemFileOperations().createNewFile(temporary.c_str(), target.c_str(), &file) !=
        CreateResult::created) {
        ADD_FAILURE() << "no temporary file";
        return MoveResult::failed;
    }
    systemFileOperations().writeAll(file, kNewFile.data(), kNewFile.size());
    const MoveResult result = systemFileOperations().moveOpenFile(file, target.c_str());
    systemFileOperations().close(file);
    if (result == MoveResult::notSupported) {
        systemFileOperations().removeFile(temporary.c_str()); // the writer moves it by name
    }
    return result;
}

// FILE_RENAME_INFO and the FileRenameInfoEx class (learn.microsoft.com, winbase.h and
// SetFileInformationByHandle): POSIX semantics with replace-if-exists replace a file that others
// hold; systems before Windows 10 1607, FAT and some network shares refuse the class or the
// flags, as Rust's standard library and Git for Windows find, with these errors.
TEST_F(WindowsFileCallsTest, RenameAsksForPosixReplaceFirstAndTheOlderRenameAfterARefusal) {
    using Rename = std::pair<FILE_INFO_BY_HANDLE_CLASS, DWORD>;
    const Rename posix{kFileRenameInfoEx, 0x1 | 0x2}; // replace if exists, POSIX semantics
    const Rename older{FileRenameInfo, TRUE};         // ReplaceIfExists
    struct Case {
        const char* what;
        std::vector<DWORD> errors; // the answer to each request, in turn
        std::vector<Rename> asked;
        MoveResult result;
    };
    const Case cases[] = {
        {"Windows 10 and later", {kDoIt}, {posix}, MoveResult::moved},
        {"a class the system does not know",
         {ERROR_INVALID_PARAMETER, kDoIt},
         {posix, older},
         MoveResult::moved},
        {"flags the file system does not know",
         {ERROR_NOT_SUPPORTED, kDoIt},
         {posix, older},
         MoveResult::moved},
        {"a request the driver does not know",
         {ERROR_INVALID_FUNCTION, kDoIt},
         {posix, older},
         MoveResult::moved},
        {"a system without the class",
         {ERROR_CALL_NOT_IMPLEMENTED, kDoIt},
         {posix, older},
         MoveResult::moved},
        {"a refusal without an error", {ERROR_SUCCESS, kDoIt}, {posix, older}, MoveResult::moved},
        {"neither known: moved by name",
         {ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
         {posix, older},
         MoveResult::notSupported},
        {"a holder: not asked again the older way",
         {ERROR_SHARING_VIOLATION},
         {posix},
         MoveResult::failed},
        {"access denied: not asked again the older way",
         {ERROR_ACCESS_DENIED},
         {posix},
         MoveResult::failed},
        {"the older way refused",
         {ERROR_NOT_SUPPORTED, ERROR_ACCESS_DENIED},
         {posix, older},
         MoveResult::failed},
    };
    const std::string target = path("merged.roi");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        writeFile(target, kOldFile);
        answers_.renames.clear();
        answers_.renameErrors = test.errors;

        const MoveResult result = moveNewFileOver(path("merged.1-0.tmp"), target);

        EXPECT_EQ(result, test.result);
        EXPECT_EQ(answers_.renames, test.asked);
        EXPECT_TRUE(answers_.renamedTo == fs::path(target).wstring());
        EXPECT_EQ(readFile(target), test.result == MoveResult::moved ? kNewFile : kOldFile);
        // A failed move leaves the file marked to go when closed: closed, it is gone.
        EXPECT_EQ(scratch_.names(), std::vector<std::string>{"merged.roi"});
    }
}

// ERROR_ACCESS_DENIED stands for a refused access and for a file being deleted
// (STATUS_DELETE_PENDING, told by RtlGetLastNtStatus); opening the file for DELETE, which a
// replacing rename needs, tells a holder (a sharing violation) from a refusal (learn.microsoft.com:
// CreateFileW, "Creating and Opening Files"; MS-FSCC on renames with replace).
TEST_F(WindowsFileCallsTest, AccessDeniedIsToldApartByOpeningTheFileForDelete) {
    struct Case {
        const char* what;
        DWORD deleteCheckError; // 0: the file opens for DELETE
        LONG deleteCheckStatus;
        DWORD exclusiveCheckError; // 0: the file opens for DELETE with no sharing at all
        SaveFailureReason reason;
    };
    const Case cases[] = {
        {"a holder without delete sharing", ERROR_SHARING_VIOLATION, 0, 0,
         SaveFailureReason::fileInUse},
        {"a holder with delete sharing (the older rename refuses it)", 0, 0,
         ERROR_SHARING_VIOLATION, SaveFailureReason::fileInUse},
        {"a file the user may not delete", ERROR_ACCESS_DENIED, kStatusAccessDenied, 0,
         SaveFailureReason::mayNotReplace},
        {"a file the user may delete, and no holder: the file system's refusal", 0, 0, 0,
         SaveFailureReason::replaceRefused},
        {"a file being deleted", ERROR_ACCESS_DENIED, kStatusDeletePending, 0,
         SaveFailureReason::fileBeingDeleted},
        {"a file being deleted, said plainly", kErrorDeletePending, 0, 0,
         SaveFailureReason::fileBeingDeleted},
    };
    const std::string target = path("merged.roi");
    writeFile(target, kOldFile);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        answers_.deleteCheckError = test.deleteCheckError;
        answers_.deleteCheckStatus = test.deleteCheckStatus;
        answers_.exclusiveCheckError = test.exclusiveCheckError;
        EXPECT_EQ(reasonAfter(ERROR_ACCESS_DENIED, target), test.reason);
    }
}

TEST_F(WindowsFileCallsTest, EachErrorCodeMeansWhatTheUserIsTold) {
    writeFile(path("merged.roi"), kOldFile);
    writeFile(path("a-file"), "");
    fs::create_directory(path("a-folder"));
    struct Case {
        const char* what;
        DWORD error;
        std::string path;
        SaveFailureReason reason;
    };
    const Case cases[] = {
        {"a missing folder", ERROR_PATH_NOT_FOUND, path("missing\\merged.roi"),
         SaveFailureReason::folderMissing},
        {"a file for a folder", ERROR_PATH_NOT_FOUND, path("a-file\\merged.roi"),
         SaveFailureReason::folderIsAFile},
        {"a file for a folder, deeper", ERROR_PATH_NOT_FOUND, path("a-file\\sub\\merged.roi"),
         SaveFailureReason::folderIsAFile},
        {"a file for a folder, as NTFS says it", ERROR_DIRECTORY, path("a-file\\merged.roi"),
         SaveFailureReason::folderIsAFile},
        {"a folder at the path", ERROR_ACCESS_DENIED, path("a-folder"),
         SaveFailureReason::folderHasThatName},
        {"a folder refusing a new file", ERROR_ACCESS_DENIED, path("a-folder\\new.tmp"),
         SaveFailureReason::noPermission},
        {"a holder", ERROR_SHARING_VIOLATION, path("merged.roi"), SaveFailureReason::fileInUse},
        {"a file being deleted", kErrorDeletePending, path("merged.roi"),
         SaveFailureReason::fileBeingDeleted},
        {"a full disk", ERROR_DISK_FULL, path("merged.roi"), SaveFailureReason::diskFull},
        {"anything else", ERROR_GEN_FAILURE, path("merged.roi"), SaveFailureReason::other},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(reasonAfter(test.error, test.path), test.reason);
    }
}

// A file the user may not delete is refused before anything is written, not waited for.
TEST_F(WindowsFileCallsTest, AFileTheUserMayNotReplaceIsRefusedBeforeTheWrite) {
    const std::string target = path("merged.roi");
    writeFile(target, kOldFile);
    answers_.deleteCheckError = ERROR_ACCESS_DENIED;
    answers_.deleteCheckStatus = kStatusAccessDenied;

    pelmora::SaveFailure why;
    EXPECT_FALSE(RoiFileHeader(5, 1, 0, 0, 0).writeRoiFile({}, target.c_str(), &why));
    EXPECT_EQ(why.reason, SaveFailureReason::mayNotReplace);
    EXPECT_TRUE(answers_.renames.empty()) << "refused at once, before the move";
    EXPECT_EQ(readFile(target), kOldFile);
    EXPECT_EQ(scratch_.names(), std::vector<std::string>{"merged.roi"});
}

// Which refusals of the move are waited for: a refusal with no holder in sight is tried again
// only briefly, in case a holder let go just before the check, then taken as final; a file being
// deleted goes once its last holder lets go, so it is waited for as long as a held file.
TEST_F(WindowsFileCallsTest, ARefusalWithNoHolderIsTriedBrieflyAndAFileBeingDeletedIsWaitedFor) {
    const std::string target = path("merged.roi");
    writeFile(target, kOldFile);
    answers_.renameErrors.assign(1000, ERROR_ACCESS_DENIED);
    pelmora::SaveFailure why;
    const auto save = [&] {
        return RoiFileHeader(5, 1, 0, 0, 0).writeRoiFile({}, target.c_str(), &why);
    };

    EXPECT_FALSE(save());
    EXPECT_EQ(why.reason, SaveFailureReason::replaceRefused);
    const std::size_t briefTries = answers_.renames.size();
    EXPECT_GT(briefTries, 1u) << "not tried again";

    answers_.renames.clear();
    answers_.deleteCheckError = ERROR_ACCESS_DENIED;
    answers_.deleteCheckStatus = kStatusDeletePending;
    EXPECT_FALSE(save());
    EXPECT_EQ(why.reason, SaveFailureReason::fileBeingDeleted);
    EXPECT_GT(answers_.renames.size(), briefTries) << "not waited for as a held file";

    EXPECT_EQ(readFile(target), kOldFile);
    EXPECT_EQ(scratch_.names(), std::vector<std::string>{"merged.roi"});
}

// A self-relative descriptor with an empty access list, protected from what the folder passes
// on (SECURITY_DESCRIPTOR_RELATIVE and ACL, winnt.h).
std::vector<unsigned char> protectedEmptyDescriptor() {
    SECURITY_DESCRIPTOR_RELATIVE header{};
    header.Revision = SECURITY_DESCRIPTOR_REVISION;
    header.Control = SE_SELF_RELATIVE | SE_DACL_PRESENT | SE_DACL_PROTECTED;
    header.Dacl = sizeof header;
    ACL acl{};
    acl.AclRevision = ACL_REVISION;
    acl.AclSize = sizeof acl;
    std::vector<unsigned char> bytes(sizeof header + sizeof acl);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, &acl, sizeof acl);
    return bytes;
}

// ReplaceFileW keeps the replaced file's access list (learn.microsoft.com, ReplaceFileW); the
// writer puts the old file's descriptor, as GetKernelObjectSecurity reads it from its handle, on
// the new file's handle with SetKernelObjectSecurity, marked protected or not as it was
// (SECURITY_INFORMATION: PROTECTED_DACL_SECURITY_INFORMATION), then the owner where allowed
// (ERROR_INVALID_OWNER for a colleague's: SetKernelObjectSecurity, "Ownership of Objects").
TEST_F(WindowsFileCallsTest, TheOldFilesAccessListGoesOnTheNewFile) {
    const std::string target = path("merged.roi");
    writeFile(target, kOldFile);
    using Set = std::vector<SECURITY_INFORMATION>;
    constexpr SECURITY_INFORMATION dacl = DACL_SECURITY_INFORMATION;
    struct Case {
        const char* what;
        void (*answer)(Answers&);
        bool adopted;
        Set parts; // of each descriptor put on the new file
    };
    const Case cases[] = {
        {"as the file has it", [](Answers&) {}, true,
         Set{dacl | UNPROTECTED_DACL_SECURITY_INFORMATION, OWNER_SECURITY_INFORMATION}},
        {"protected", [](Answers& a) { a.givenDescriptor = protectedEmptyDescriptor(); }, true,
         Set{dacl | PROTECTED_DACL_SECURITY_INFORMATION, OWNER_SECURITY_INFORMATION}},
        {"a colleague's: the owner stays the user",
         [](Answers& a) { a.setOwnerError = ERROR_INVALID_OWNER; }, true,
         Set{dacl | UNPROTECTED_DACL_SECURITY_INFORMATION, OWNER_SECURITY_INFORMATION}},
        {"FAT or exFAT: none to keep", [](Answers& a) { a.volumeWithoutAccessLists = true; }, true,
         Set{}},
        {"not readable", [](Answers& a) { a.getSecurityError = ERROR_ACCESS_DENIED; }, false,
         Set{}},
        {"the file not to be opened for it",
         [](Answers& a) { a.readControlError = ERROR_ACCESS_DENIED; }, false, Set{}},
        {"not to be put on the new file", [](Answers& a) { a.setDaclError = ERROR_ACCESS_DENIED; },
         false, Set{dacl | UNPROTECTED_DACL_SECURITY_INFORMATION}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        answers_ = Answers{};
        test.answer(answers_);
        const FileHandle file = createBeside(target);

        const bool adopted = systemFileOperations().adoptPermissions(file, target.c_str());
        const SaveFailureReason reason =
            systemFileOperations().explainFailure(target.c_str()).reason;
        systemFileOperations().close(file);

        EXPECT_EQ(adopted, test.adopted);
        if (!test.adopted) {
            EXPECT_EQ(reason, SaveFailureReason::permissionsNotKept);
        }
        Set parts;
        for (const auto& [set, descriptor] : answers_.setDescriptors) {
            parts.push_back(set);
            EXPECT_TRUE(descriptor == answers_.readDescriptor) << "the old file's, unchanged";
        }
        EXPECT_EQ(parts, test.parts);
        EXPECT_EQ(scratch_.names(), std::vector<std::string>{"merged.roi"});
    }
}

// An encrypted file is replaced by one created encrypted (CreateFileW: FILE_ATTRIBUTE_ENCRYPTED
// on a new file encrypts it); Wine keeps no such attribute, so the old file says it is.
TEST_F(WindowsFileCallsTest, AnEncryptedFileIsReplacedByAnEncryptedOne) {
    const std::string target = path("merged.roi");
    writeFile(target, kOldFile);
    answers_.attributesOf = fs::path(target).wstring();
    for (const DWORD attributes : {DWORD{0}, DWORD{FILE_ATTRIBUTE_ENCRYPTED}}) {
        SCOPED_TRACE(attributes);
        answers_.addedAttributes = attributes;
        systemFileOperations().close(createBeside(target));
        EXPECT_EQ(answers_.createdWithAttributes,
                  attributes != 0 ? DWORD{FILE_ATTRIBUTE_ENCRYPTED} : DWORD{FILE_ATTRIBUTE_NORMAL});
    }
}

// Names that Windows gives to devices (learn.microsoft.com, "Naming Files, Paths, and
// Namespaces"): refused before any file is touched. Creating is made to fail on purpose without
// reaching the system, so that even a broken check could not create anything in /dev.
TEST(WindowsDeviceNames, AreRefusedBeforeAnyFileIsTouched) {
    ScratchFolder folder;
    for (const std::string name : {"NUL", "COM1.roi", "con.roi", "LPT9.tar.gz", "AUX .roi"}) {
        SCOPED_TRACE(name);
        file_faults::Fault noCreate{file_faults::Operation::create, 1,
                                    file_faults::Persistence::fromThenOn};
        pelmora::SaveFailure why;
        {
            const file_faults::InjectedFault injected(noCreate);
            EXPECT_FALSE(
                RoiFileHeader(5, 1, 0, 0, 0).writeRoiFile({}, folder.path(name).c_str(), &why));
        }
        EXPECT_EQ(why.reason, SaveFailureReason::deviceName);
        EXPECT_EQ(noCreate.calls, 0) << "a file was to be created";
    }
    EXPECT_TRUE(folder.names().empty());
}

} // namespace

#endif
