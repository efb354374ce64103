// windows_save_test.cpp - saves on Windows beside the programs of a lab PC: scanners and sync
// clients that hold files, deep folders, short names, hidden files, two saves at once. Whole runs
// through the stand-in host, with a program of our own (support/file_holder.cpp) holding files.
#if defined(_WIN32)

#include "support/merge_expectations.h"
#include "support/nerolt_host.h"
#include "support/process_runner.h"
#include "support/scratch_folder.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace merge_expectations;
using Clock = std::chrono::steady_clock;

const std::string kFileHolder = FILE_HOLDER;
const std::string kOldFile = "an older merge\r\n";

std::vector<std::string> saveArguments(const std::string& target,
                                       const std::vector<std::string>& rois = kRoisOf2And0And3) {
    std::vector<std::string> arguments = {"--plugins-path", "/plugins", "--save-as", target};
    arguments.insert(arguments.end(), rois.begin(), rois.end());
    return arguments;
}

// The line after the plug-in's empty line: "File saved: ..." or "File not saved: ...".
std::string outcomeOf(const HostRun& run) {
    return run.log.size() > 3 ? run.log[3] : "(no outcome in the log:\n" + run.messages + ")";
}

void waitFor(const std::string& marker) {
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (GetFileAttributesA(marker.c_str()) == INVALID_FILE_ATTRIBUTES) {
        ASSERT_LT(Clock::now(), until) << "the file holder did not start";
        Sleep(5);
    }
}

// The holder program, holding `file` without delete sharing as scanners do, for `milliseconds`.
// Returns once it holds the file.
class HeldFile {
public:
    HeldFile(const std::string& file, int milliseconds, const ScratchFolder& markers)
        : holder_(nativePath(kFileHolder),
                  {"hold", file, "rw", std::to_string(milliseconds), markers.path("holding")}) {
        waitFor(markers.path("holding"));
    }
    int finish() { return holder_.finish().exitCode; }

private:
    StartedProcess holder_;
};

class WindowsSave : public ::testing::Test {
protected:
    ScratchFolder scratch_;
    ScratchFolder markers_; // the holder's signals, out of the folder whose names are checked
};

TEST_F(WindowsSave, TargetHeldForAMomentIsSavedAfterTheHold) {
    const std::string target = scratch_.path("merged.roi");
    writeFile(target, kOldFile);
    HeldFile held(target, 300, markers_);

    const HostRun run = runNerolt(saveArguments(target));

    EXPECT_EQ(outcomeOf(run), "File saved: <b>" + target + "</b>");
    EXPECT_EQ(held.finish(), 0);
    EXPECT_EQ(readFile(target), kFileOf2And0And3);
    EXPECT_EQ(scratch_.names(), std::vector<std::string>{"merged.roi"});
}

TEST_F(WindowsSave, TargetHeldBeyondTheWaitIsNotSavedAndKeptWithinTheBudget) {
    const std::string target = scratch_.path("merged.roi");
    writeFile(target, kOldFile);
    // How long the host takes to start, save and end when nothing holds the file.
    const auto unheldStart = Clock::now();
    runNerolt(saveArguments(markers_.path("unheld.roi")));
    const auto unheld = Clock::now() - unheldStart;
    HeldFile held(target, 7000, markers_);

    const auto start = Clock::now();
    const HostRun run = runNerolt(saveArguments(target));
    const auto took = Clock::now() - start;

    ASSERT_EQ(run.log.size(), 7u) << run.messages;
    EXPECT_EQ(run.log[3], "File not saved: <b>" + target + "</b>");
    EXPECT_EQ(run.log[4], kFileInUse);
    // The plug-in waited its 5 s, and came back within a second after.
    EXPECT_GE(took, std::chrono::seconds(5)) << "gave up without waiting";
    EXPECT_LT(took - unheld, std::chrono::seconds(6));
    held.finish();
    EXPECT_EQ(readFile(target), kOldFile);
    EXPECT_EQ(scratch_.names(), std::vector<std::string>{"merged.roi"});
}

TEST_F(WindowsSave, TemporaryFileCaughtByAScannerLeavesNothingBehind) {
    // The holder opens every temporary file as soon as it can and keeps it for a second: a
    // scanner looking at each new file. Ten saves in a row, all while it watches.
    const std::string target = scratch_.path("merged.roi");
    StartedProcess catcher(nativePath(kFileHolder),
                           {"catch", scratch_.folder().string(), "1000", markers_.path("watching"),
                            markers_.path("stop")});
    waitFor(markers_.path("watching"));

    for (int save = 1; save <= 10; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        writeFile(target, kOldFile);
        const HostRun run = runNerolt(saveArguments(target));
        EXPECT_EQ(outcomeOf(run), "File saved: <b>" + target + "</b>");
        EXPECT_EQ(readFile(target), kFileOf2And0And3);
    }
    writeFile(markers_.path("stop"), "");
    const int caught = catcher.finish().exitCode;
    // The temporary file is never closed before it is in place: nothing to catch.
    EXPECT_EQ(caught, 0);
    EXPECT_EQ(scratch_.names(), std::vector<std::string>{"merged.roi"});
}

// A path of any length as the wide file functions take it: "\\?\C:\...".
std::wstring longForm(const std::string& path) {
    return L"\\\\?\\" + fs::path(path).wstring();
}

// The contents of a file and the names in its folder, read past the 260-character limit.
std::string readLongFile(const std::string& path) {
    const HANDLE file = CreateFileW(longForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string bytes(64 * 1024, '\0');
    DWORD read = 0;
    const bool done =
        file != INVALID_HANDLE_VALUE &&
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(done ? read : 0);
    return bytes;
}

std::vector<std::string> namesInLongFolder(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((longForm(folder) + L"\\*").c_str(), &found);
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(fs::path(name).string());
        }
    }
    FindClose(search);
    return names;
}

TEST_F(WindowsSave, LongPathsSave) {
    // Folders of 100 characters, then a file name that makes the path as long as wanted.
    for (const std::size_t length : {250u, 300u, 400u, 590u}) {
        SCOPED_TRACE(std::to_string(length) + " characters");
        std::vector<std::string> folders = {scratch_.folder().string()};
        while (folders.back().size() + 1 + 100 + 1 + 20 < length) {
            folders.push_back(folders.back() + "\\" + std::string(100, 'd'));
            ASSERT_TRUE(CreateDirectoryW(longForm(folders.back()).c_str(), nullptr) ||
                        GetLastError() == ERROR_ALREADY_EXISTS);
        }
        std::string target = folders.back() + "\\";
        target += std::string(length - target.size() - 4, 'n') + ".roi";
        ASSERT_EQ(target.size(), length);

        const HostRun run = runNerolt(saveArguments(target));

        EXPECT_EQ(outcomeOf(run), "File saved: <b>" + target + "</b>");
        EXPECT_EQ(readLongFile(target), kFileOf2And0And3);
        const std::string fileName = fs::path(target).filename().string();
        if (folders.size() > 1) {
            EXPECT_EQ(namesInLongFolder(folders.back()), std::vector<std::string>{fileName});
        } else {
            EXPECT_EQ(scratch_.names(), std::vector<std::string>{fileName});
        }
        // Emptied here: the scratch folder's own clean-up stops at the length limit.
        DeleteFileW(longForm(target).c_str());
        for (std::size_t i = folders.size() - 1; i > 0; --i) {
            RemoveDirectoryW(longForm(folders[i]).c_str());
        }
    }
}

TEST_F(WindowsSave, NamesInTheFormsADialogMayGiveSave) {
    // Each form saved twice: the second save replaces the file the first one made.
    fs::create_directory(scratch_.folder() / "sub");
    const std::string folder = scratch_.folder().string();
    const std::string forwardSlashes = folder + "/sub/merged.roi";
    const std::vector<std::string> names = {
        forwardSlashes,
        folder + "\\sub\\..\\sub\\.\\merged.roi",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        for (int save = 1; save <= 2; ++save) {
            const HostRun run = runNerolt(saveArguments(name));
            EXPECT_EQ(outcomeOf(run), "File saved: <b>" + name + "</b>") << "save " << save;
        }
        EXPECT_EQ(readFile(scratch_.path("sub\\merged.roi")), kFileOf2And0And3);
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.folder() / "sub"),
                                fs::directory_iterator()),
                  1);
        fs::remove(scratch_.path("sub\\merged.roi"));
    }
}

TEST_F(WindowsSave, FolderReachedByItsShortNameSavesTwice) {
    // A folder whose name the ANSI code page cannot spell: the dialog gives its short (8.3)
    // name. The second save replaces the first file, found through that short name.
    const std::wstring longName =
        scratch_.folder().wstring() + L"\\Studie \u03a9\u03bc\u03ad\u03b3\u03b1";
    ASSERT_TRUE(CreateDirectoryW(longName.c_str(), nullptr));
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(longName.c_str(), shortName, MAX_PATH), 0u);
    const std::string target = fs::path(shortName).string() + "\\merged.roi";
    ASSERT_EQ(target.find('?'), std::string::npos) << "a short name is plain ASCII: " << target;

    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        const HostRun run = runNerolt(saveArguments(target));
        EXPECT_EQ(outcomeOf(run), "File saved: <b>" + target + "</b>");
        EXPECT_EQ(readFile(target), kFileOf2And0And3);
    }
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(longName)) {
        names.push_back(entry.path().filename().wstring());
    }
    EXPECT_TRUE(names == std::vector<std::wstring>{L"merged.roi"});
}

TEST_F(WindowsSave, HiddenSystemFileStaysHiddenAndSystem) {
    const std::string target = scratch_.path("merged.roi");
    writeFile(target, kOldFile);
    constexpr DWORD userSet = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), userSet));
    // What the file system keeps of them (Wine keeps "system" in a file's extended attributes,
    // and may not keep "hidden").
    const DWORD kept = GetFileAttributesA(target.c_str()) & userSet;
    ASSERT_NE(kept, 0u) << "the file system keeps neither attribute";

    const HostRun run = runNerolt(saveArguments(target));

    EXPECT_EQ(outcomeOf(run), "File saved: <b>" + target + "</b>");
    EXPECT_EQ(readFile(target), kFileOf2And0And3);
    EXPECT_EQ(GetFileAttributesA(target.c_str()) & userSet, kept);
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The access list of `path`, as Windows reads it: its entries and its control flags (whether it
// is protected from what the folder passes on). Empty when it cannot be read.
std::vector<unsigned char> accessListOf(const std::string& path) {
    DWORD needed = 0;
    GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<unsigned char> descriptor(needed);
    if (needed == 0 || !GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                                         needed, &needed)) {
        return {};
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted);
    GetSecurityDescriptorControl(descriptor.data(), &control, &revision);
    std::vector<unsigned char> list(sizeof control);
    std::memcpy(list.data(), &control, sizeof control);
    if (present && acl != nullptr) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(acl);
        list.insert(list.end(), bytes, bytes + acl->AclSize);
    }
    return list;
}

// Lets the user who runs the test, and nobody else, at `path` (what "chmod 600" is on Linux, and
// what Wine makes of it there).
void makeOwnerOnly(const std::string& path) {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    std::vector<unsigned char> user(256);
    DWORD size = 0;
    ASSERT_TRUE(
        GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size));
    CloseHandle(token);
    const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    std::vector<unsigned char> aclBytes(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) +
                                        GetLengthSid(sid));
    const auto acl = reinterpret_cast<PACL>(aclBytes.data());
    ASSERT_TRUE(InitializeAcl(acl, static_cast<DWORD>(aclBytes.size()), ACL_REVISION));
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid));
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE));
    ASSERT_TRUE(SetFileSecurityA(path.c_str(),
                                 DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                 &descriptor));
}

TEST_F(WindowsSave, OwnerOnlyFileStaysOwnerOnly) {
    // A file made anew gets what the folder passes on: other people may read it.
    const std::string target = scratch_.path("merged.roi");
    const std::string anyNewFile = scratch_.path("any-new-file");
    writeFile(anyNewFile, "");
    writeFile(target, kOldFile);
    makeOwnerOnly(target);
    const std::vector<unsigned char> ownerOnly = accessListOf(target);
    ASSERT_FALSE(ownerOnly.empty());
    ASSERT_NE(ownerOnly, accessListOf(anyNewFile)) << "the folder passes on owner-only files";

    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        const HostRun run = runNerolt(saveArguments(target));
        EXPECT_EQ(outcomeOf(run), "File saved: <b>" + target + "</b>");
        EXPECT_EQ(readFile(target), kFileOf2And0And3);
        EXPECT_EQ(accessListOf(target), ownerOnly);
    }
    fs::remove(anyNewFile);
    EXPECT_EQ(scratch_.names(), std::vector<std::string>{"merged.roi"});
}

TEST_F(WindowsSave, TwoHostsSavingOneFileAtOnceBothSave) {
    // Two hosts merging different ROIs, each saving to the same file in twenty runs, at the same
    // time: every save succeeds, and the file is one of the two merges whole.
    const std::vector<std::string> otherRois = {"--roi-box", "1:3,2,3", "--roi-box", "7,8,9:12"};
    std::string otherFile;
    {
        const std::string reference = markers_.path("other.roi");
        ASSERT_EQ(outcomeOf(runNerolt(saveArguments(reference, otherRois))),
                  "File saved: <b>" + reference + "</b>");
        otherFile = readFile(reference);
    }
    const std::string target = scratch_.path("merged.roi");
    const auto twentyRuns = [&](std::vector<std::string> rois) {
        rois.insert(rois.end(), {"--runs", "20"});
        return saveArguments(target, rois);
    };

    StartedHost first(twentyRuns(otherRois));
    const HostRun second = runNerolt(twentyRuns(kRoisOf2And0And3));
    const HostRun firstRun = first.finish();

    const std::string saved = "File saved: <b>" + target + "</b>";
    for (const HostRun* run : {&firstRun, &second}) {
        EXPECT_EQ(std::count(run->log.begin(), run->log.end(), saved), 20)
            << "saves that failed: "
            << std::count(run->log.begin(), run->log.end(),
                          "File not saved: <b>" + target + "</b>");
    }
    const std::string file = readFile(target);
    EXPECT_TRUE(file == kFileOf2And0And3 || file == otherFile) << file;
    EXPECT_EQ(scratch_.names(), std::vector<std::string>{"merged.roi"});
}

} // namespace

#endif
