// Whole runs through the stand-in host and the built plug-in library: the log lines, the save
// dialog and the merged file, for the ordinary roads and for the faults the plug-in must survive.
#include "support/merge_expectations.h"
#include "support/nerolt_host.h"
#include "support/process_runner.h"
#include "support/scratch_folder.h"
#include "support/text_fingerprint.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace merge_expectations;

class MergeRun : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return scratch_.path(name); }

    // The plug-in's log for a run: the banner and the plug-ins path line come first.
    static std::vector<std::string> logOf(std::vector<std::string> postRunLines) {
        std::vector<std::string> log = {kBanner, "Info - Path to Plugins: /plugins"};
        log.insert(log.end(), postRunLines.begin(), postRunLines.end());
        return log;
    }

    HostRun run(std::vector<std::string> arguments, const std::string& variant = "") {
        arguments.insert(arguments.begin(), {"--plugins-path", "/plugins"});
        return runNerolt(arguments, variant);
    }

    static std::vector<std::string> with(std::vector<std::string> first,
                                         const std::vector<std::string>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }

    ScratchFolder scratch_;
};

struct Scenario {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> postRunLog; // after the banner and the path line
    int dialogs;
};

TEST_F(MergeRun, LogsAndDialogsFollowTheRun) {
    const std::string saveAs = path("merged.roi");
    const std::string saved = "File saved: <b>" + saveAs + "</b>";
    const Scenario scenarios[] = {
        {"a run that stopped early",
         with({"--time-points", "10", "--stop-at", "9", "--save-as", saveAs}, kRoisOf2And0And3),
         {"Aborted"},
         0},
        {"no ROI", {"--save-as", saveAs}, {kNotEnough}, 0},
        {"one ROI", {"--roi-box", "0:3,0:3,0", "--save-as", saveAs}, {kNotEnough}, 0},
        {"every ROI empty", {"--empty-roi", "--empty-roi", "--save-as", saveAs}, {kNoVoxels}, 0},
        {"the dialog cancelled", with({"--cancel"}, kRoisOf2And0And3), {"", " ", kCompleted}, 1},
        {"a completed run",
         with({"--save-as", saveAs}, kRoisOf2And0And3),
         {"", saved, " ", kCompleted},
         1},
        {"a run of no time points, complete from the start",
         with({"--time-points", "0", "--save-as", saveAs}, kRoisOf2And0And3),
         {"", saved, " ", kCompleted, "", saved, " ", kCompleted},
         2},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        fs::remove(saveAs);
        const HostRun result = run(scenario.arguments);
        EXPECT_EQ(result.exitCode, 0) << result.messages;
        EXPECT_EQ(result.log, logOf(scenario.postRunLog));
        EXPECT_EQ(result.dialogsShown(), scenario.dialogs) << result.messages;
        EXPECT_EQ(fs::exists(saveAs), scenario.postRunLog.size() > 1 && scenario.dialogs > 0 &&
                                          scenario.postRunLog[1] == saved);
    }
}

TEST_F(MergeRun, MergedFileHoldsEveryVoxelOnceInHostOrder) {
    const std::string saveAs = path("merged.roi");
    const HostRun result = run(with({"--save-as", saveAs}, kRoisOf2And0And3));
    ASSERT_EQ(result.exitCode, 0) << result.messages;
    EXPECT_EQ(readFile(saveAs), kFileOf2And0And3);
}

TEST_F(MergeRun, DialogStartsInTheTargetFolderWithTheRoiFilter) {
    const HostRun result =
        run(with({"--target-folder", path("target"), "--cancel"}, kRoisOf2And0And3));
    EXPECT_NE(result.messages.find("save dialog \"Save ROI file\" for \"Region of Interest Files "
                                   "(*.roi)\", starting in \"" +
                                   path("target") + "\""),
              std::string::npos)
        << result.messages;
}

// A relative answer is taken in the folder the dialog starts in, joined with the system's own
// separator, as a dialog would give it to the plug-in.
TEST_F(MergeRun, RelativeAnswerIsJoinedToTheStartFolderWithTheSystemsSeparator) {
#if defined(_WIN32)
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    const std::string folder = scratch_.folder().string();
    const std::string expected = folder + separator + "relative.roi";
    const HostRun result =
        run(with({"--target-folder", folder, "--save-as", "relative.roi"}, kRoisOf2And0And3));
    ASSERT_EQ(result.exitCode, 0) << result.messages;
    EXPECT_EQ(result.log, logOf({"", "File saved: <b>" + expected + "</b>", " ", kCompleted}));
    EXPECT_EQ(readFile(path("relative.roi")), kFileOf2And0And3);
}

TEST_F(MergeRun, StartedOnACompletedRunMergesAtOnceAndAgainWhenTheRunEnds) {
    // Two dialogs: the first answer is used by the merge in executePreRun, the second by the
    // merge when the host ends the run. Each file holds the ROIs once.
    const std::string first = path("first.roi");
    const std::string second = path("second.roi");
    const HostRun result =
        run(with({"--completed", "--save-as", first, "--save-as", second}, kRoisOf2And0And3));
    ASSERT_EQ(result.exitCode, 0) << result.messages;
    EXPECT_EQ(result.log, logOf({"", "File saved: <b>" + first + "</b>", " ", kCompleted, "",
                                 "File saved: <b>" + second + "</b>", " ", kCompleted}));
    EXPECT_EQ(readFile(first), kFileOf2And0And3);
    EXPECT_EQ(readFile(second), kFileOf2And0And3) << "the second gathering started afresh";
}

#if defined(_WIN32)
// A drive letter ("Q:") that this system does not have.
std::string missingDrive() {
    const DWORD drives = GetLogicalDrives();
    for (char letter = 'Z'; letter >= 'D'; --letter) {
        if ((drives & (1u << (letter - 'A'))) == 0) {
            return std::string(1, letter) + ":";
        }
    }
    ADD_FAILURE() << "every drive letter is taken";
    return "Z:";
}
#endif

TEST_F(MergeRun, FailedSaveSaysWhyAndKeepsTheOldFile) {
    // Each reason the platform can produce here, as the user reads it.
    enum class Setup { none, readOnlyFile, fileHeldOpen };
    struct Case {
        const char* what;
        std::string target;
        std::string reason; // the line after "File not saved"
        long fileSizeLimit;
        Setup setup;
    };
    const std::string tooLongName = path(std::string(300, 'n') + ".roi");
    const std::vector<Case> cases = {
        {"a folder that does not exist", path("no-such-folder/merged.roi"), kFolderMissing, 0,
         Setup::none},
        // A folder in which nobody may make a file, not even an administrator.
        {"a folder without permission", nativePath("/sys/merged.roi"), kNoPermission, 0,
         Setup::none},
        {"a path that is a folder", path("a-folder"), kFolderHasThatName, 0, Setup::none},
        {"a file where the path needs a folder", path("merged.roi/sub/merged.roi"), kFolderIsAFile,
         0, Setup::none},
#if defined(_WIN32)
        // Refused before anything is opened (under Wine, opening it would lead into /dev).
        {"a name that belongs to a device", path("CON.roi"), kDeviceName, 0, Setup::none},
        {"a read-only file", path("merged.roi"), kReadOnlyOrInUse, 0, Setup::readOnlyFile},
        // Held for the whole run: waited for, then given up.
        {"a file open in another program", path("merged.roi"), kFileInUse, 0, Setup::fileHeldOpen},
        {"a name longer than the system takes", tooLongName, kPathTooLong, 0, Setup::none},
        {"a drive that does not exist", missingDrive() + "\\merged.roi", kDriveMissing, 0,
         Setup::none},
#else
        // The disk "fills up" after 4 KiB of any file: enough for the host's log, not for the
        // merge (with a large ROI added below). The old file is smaller.
        {"a full disk", path("merged.roi"), kDiskFull, 4096, Setup::none},
        {"a name the system refuses", tooLongName, kSystemReason + "File name too long", 0,
         Setup::none},
#endif
    };
    fs::create_directory(path("a-folder"));
    const std::string oldFile = "an older merge\r\n";
    writeFile(path("merged.roi"), oldFile);

    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<std::string> arguments = with({"--save-as", test.target}, kRoisOf2And0And3);
        arguments.insert(arguments.begin(), {"--plugins-path", "/plugins"});
        if (test.fileSizeLimit > 0) {
            arguments.insert(arguments.end(), {"--roi-box", "0:99,0:99,0"});
        }
        std::ifstream heldOpen;
        if (test.setup == Setup::fileHeldOpen) {
            heldOpen.open(path("merged.roi"));
        }
        const fs::perms writable = fs::status(path("merged.roi")).permissions();
        if (test.setup == Setup::readOnlyFile) {
            fs::permissions(path("merged.roi"), fs::perms::owner_read);
        }

        const HostRun result = runNerolt(arguments, "", test.fileSizeLimit);

        fs::permissions(path("merged.roi"), writable);
        heldOpen.close();
        ASSERT_EQ(result.log.size(), 7u) << result.messages;
        EXPECT_EQ(result.log[3], "File not saved: <b>" + test.target + "</b>");
        if (test.reason == kSystemReason) {
            EXPECT_EQ(result.log[4].rfind(kSystemReason, 0), 0u) << result.log[4];
            EXPECT_GT(result.log[4].size(), kSystemReason.size()) << "the system's own words";
        } else {
            EXPECT_EQ(result.log[4], test.reason);
        }
        EXPECT_EQ(result.log[6], kCompleted);
        EXPECT_EQ(readFile(path("merged.roi")), oldFile);
        EXPECT_TRUE(fs::is_empty(path("a-folder")));
        EXPECT_EQ(scratch_.names(), (std::vector<std::string>{"a-folder", "merged.roi"}))
            << "no temporary file is left behind";
    }
}

TEST_F(MergeRun, MissingHostServicesAreNeverCalled) {
    // Without the save dialog the plug-in says which service is missing; without the log it
    // cannot say anything and does nothing.
    const HostRun noDialog =
        run(with({"--save-as", path("merged.roi")}, kRoisOf2And0And3), "without-save-dialog");
    EXPECT_EQ(noDialog.exitCode, 0) << noDialog.messages;
    EXPECT_EQ(noDialog.log, logOf({"<b>Host service missing: tGetSaveFileName</b>"}));

    const HostRun noLog =
        run(with({"--save-as", path("merged.roi")}, kRoisOf2And0And3), "without-log");
    EXPECT_EQ(noLog.exitCode, 0) << noLog.messages;
    EXPECT_TRUE(noLog.log.empty());
    EXPECT_EQ(noLog.dialogsShown(), 0);
    EXPECT_FALSE(fs::exists(path("merged.roi")));
}

TEST_F(MergeRun, UnterminatedHostTextIsCutAtTheBufferEnd) {
    // The host fills every buffer to its last byte with no terminating zero: the plug-in reads
    // 511 characters of the 512-byte path and 603 of the 604-byte file name, never more.
    const HostRun result = run(with({"--unterminated-buffers", "--cancel"}, kRoisOf2And0And3));
    ASSERT_EQ(result.log.size(), 7u) << result.messages; // with the reason it was not saved
    EXPECT_EQ(result.log[1], "Info - Path to Plugins: /plugins" + std::string(511 - 8, '#'));
    // A cancelled dialog fills the file name with 603 '#': a name the plug-in tries to save.
    const std::string name(603, '#');
    EXPECT_EQ(result.log[3], "File not saved: <b>" + name + "</b>");
}

// Makes `folders` one inside the other, and removes them again with the file `name` in the
// innermost. On Windows in the "\\?\" form: std::filesystem stops at the 248-character limit.
class NestedFolders {
public:
    NestedFolders(std::vector<fs::path> folders, fs::path name)
        : folders_(std::move(folders)), name_(std::move(name)) {
        for (const fs::path& folder : folders_) {
#if defined(_WIN32)
            CreateDirectoryW(longForm(folder).c_str(), nullptr);
#else
            fs::create_directory(folder);
#endif
        }
    }
    ~NestedFolders() {
#if defined(_WIN32)
        DeleteFileW(longForm(name_).c_str());
        for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
            RemoveDirectoryW(longForm(*folder).c_str());
        }
#endif
    }

private:
#if defined(_WIN32)
    static std::wstring longForm(const fs::path& path) {
        return L"\\\\?\\" + path.wstring();
    }
#endif
    std::vector<fs::path> folders_;
    fs::path name_;
};

TEST_F(MergeRun, SavedLineCarriesTheLongestPossibleName) {
    // A path of exactly 603 characters, the most the host's 604-byte buffer can carry, in
    // folders of 100 characters: saved, on Windows too (through the "\\?\" form).
    std::vector<fs::path> folders = {scratch_.folder()};
    while (folders.back().string().size() < 603 - 250) {
        folders.push_back(folders.back() / std::string(100, 'd'));
    }
    std::string name = (folders.back() / "").string();
    name += std::string(603 - name.size() - 4, 'n') + ".roi";
    ASSERT_EQ(name.size(), 603u);
    const NestedFolders made({folders.begin() + 1, folders.end()}, name);

    const HostRun result = run(with({"--save-as", name}, kRoisOf2And0And3));
    ASSERT_EQ(result.log.size(), 6u) << result.messages;
    EXPECT_EQ(result.log[3], "File saved: <b>" + name + "</b>");
}

TEST_F(MergeRun, GatheringFollowsCountsThatChangeMidway) {
    // Three ROIs exist, but the host's count drops to 2 at the loop's third test: the loop asks
    // anew at every test, so ROI 2 is not gathered. The voxel counts answer 3, 3, then 1 for
    // ROI 0 (two voxels gathered) and 2, 2, then 0 for ROI 1 (two voxels).
    const std::string saveAs = path("merged.roi");
    const HostRun result = run({"--roi-box", "1:3,1,1", "--roi-box", "5:6,1,1", "--roi-box",
                                "9,9,9", "--nr-of-rois-answers", "3,3,3,2",
                                "--nr-of-voxels-answers", "3,3,1,2,2,0", "--save-as", saveAs});
    ASSERT_EQ(result.exitCode, 0) << result.messages;
    const std::string text = readFile(saveAs);
    const std::string voxels = text.substr(text.find("NrOfVoxels:"));
    EXPECT_EQ(voxels, "NrOfVoxels:\t4\r\n1\t1\t1\t\r\n2\t1\t1\t\r\n5\t1\t1\t\r\n6\t1\t1\t\r\n");
}

struct BadFile {
    const char* what;
    std::string text;
    std::string message; // after "<file>:"
};

TEST_F(MergeRun, MalformedRoiFilesAreRefusedWithFileAndLine) {
    const std::string header = "FileVersion:\t5\r\n\r\nSaveVoxelsInROIs:\t1\r\n\r\n"
                               "SaveSortedVoxelList:\t0\r\n\r\nSaveROIMaxPSC:\t0\r\n\r\n";
    const std::string block = "NrOfTCs:\t1\r\nFromSlice:\t1\r\nLeft:\t1\r\nRight:\t2\r\n"
                              "Top:\t1\r\nBottom:\t2\r\n";
    const BadFile files[] = {
        {"a wrong key", "FileVersion:\t5\r\n\r\nSaveVoxels:\t1\r\n",
         "3: expected \"SaveVoxelsInROIs:<TAB>value\""},
        {"a bad number", header + "NrOfTCPlots:\tone\r\n", "9: NrOfTCPlots: \"one\" is not"},
        {"too few voxel lines",
         header + "NrOfTCPlots:\t1\r\n\r\n" + block + "NrOfVoxels:\t3\r\n1\t2\t3\t\r\n",
         "19: NrOfVoxels says 3, but the block has only 1 voxel line"},
        {"too many voxel lines",
         header + "NrOfTCPlots:\t1\r\n\r\n" + block +
             "NrOfVoxels:\t1\r\n1\t2\t3\t\r\n4\t5\t6\t\r\n",
         "19: more lines than NrOfVoxels announced"},
        {"a line of spaces after the last block",
         header + "NrOfTCPlots:\t1\r\n\r\n" + block + "NrOfVoxels:\t1\r\n1\t2\t3\t\r\n\r\n   \r\n",
         "20: a line of only spaces or tabs after the last block: \"   \""},
        // Messages quote the whole line, not the part left when the problem was found.
        {"a voxel line without z",
         header + "NrOfTCPlots:\t1\r\n\r\n" + block + "NrOfVoxels:\t1\r\n1\t2\r\n",
         "18: expected a voxel line \"x<TAB>y<TAB>z<TAB>\", found \"1\\t2\""},
        {"a coordinate beyond 32 bits",
         header + "NrOfTCPlots:\t1\r\n\r\n" + block + "NrOfVoxels:\t1\r\n1\t2\t4294967296\t\r\n",
         "18: z: \"4294967296\" is not a valid number, in \"1\\t2\\t4294967296\\t\""},
        // ...and show what a terminal would not: here a non-breaking space instead of the tab.
        {"an invisible character",
         "FileVersion:\xC2\xA0"
         "5\r\n",
         "1: expected \"FileVersion:<TAB>value\", found \"FileVersion:\\xC2\\xA05\""},
        {"a file that ends early", header, "9: the file ends early"},
        // Whole files an editor saved in a form the host does not read, named as such.
        {"an empty file", "", "1: the file is empty"},
        {"UTF-16 with a byte-order mark (Notepad's \"Unicode\")",
         std::string("\xFF\xFE"
                     "F\0i\0l\0",
                     8),
         "1: the file is saved as UTF-16 (\"Unicode\" in Notepad): save it as ANSI or UTF-8"},
        {"UTF-16 without a byte-order mark", std::string("F\0i\0l\0", 6),
         "1: the file is saved as UTF-16"},
        {"old Mac line ends", "FileVersion:\t5\r\rSaveVoxelsInROIs:\t1\r\r",
         "1: the lines end in a carriage return alone (old Mac line ends): save the file with "
         "Windows (CR LF) or Unix (LF) line ends"},
        {"fewer blocks than NrOfTCPlots announces",
         header + "NrOfTCPlots:\t2000000000\r\n\r\n" + block +
             "NrOfVoxels:\t1\r\n1\t2\t3\t\r\n\r\n",
         "19: NrOfTCPlots says 2000000000, but the file ends after 1 block"},
        {"a number with a leading zero",
         header + "NrOfTCPlots:\t1\r\n\r\n" + block + "NrOfVoxels:\t01\r\n1\t2\t3\t\r\n",
         "17: NrOfVoxels: \"01\" is not a valid number"},
    };
    for (const BadFile& bad : files) {
        SCOPED_TRACE(bad.what);
        const std::string file = path("bad.roi");
        writeFile(file, bad.text);
        const HostRun result = run({"--roi-box", "1,1,1", file, "--save-as", path("out.roi")});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.messages.find(file + ":" + bad.message), std::string::npos)
            << result.messages;
        EXPECT_TRUE(result.log.empty()) << "nothing was run";
        EXPECT_FALSE(fs::exists(path("out.roi")));
    }
}

TEST_F(MergeRun, UnreadableRoiFilesAreRefusedWithTheirName) {
    struct Unreadable {
        const char* what;
        std::string path;
        std::string message; // after "<path>: "
    };
    fs::create_directory(path("a-folder.roi"));
    std::vector<Unreadable> files = {
        {"a folder", path("a-folder.roi"), "is a folder, not a \".roi\" file"},
        {"a file that does not exist", path("missing.roi"),
         "cannot be opened for reading: no such file"},
#if !defined(_WIN32)
        // Opens, but every read fails (the first page of memory is never mapped).
        {"a file whose reads fail", "/proc/self/mem", "cannot be read"},
#endif
    };
#if !defined(_WIN32)
    // Mode 000: refused to anyone but root, who reads any file (the quick start's check runs the
    // suite as someone else).
    if (geteuid() != 0) {
        writeFile(path("mode-000.roi"), "");
        fs::permissions(path("mode-000.roi"), fs::perms::none);
        files.push_back({"a file without read permission", path("mode-000.roi"),
                         "cannot be opened for reading: permission denied"});
    }
#endif
    for (const Unreadable& file : files) {
        SCOPED_TRACE(file.what);
        const HostRun result = run({"--roi-box", "1,1,1", file.path, "--save-as", path("out.roi")});
        EXPECT_EQ(result.exitCode, 2) << result.messages;
        EXPECT_NE(result.messages.find("Nerolt: error: " + file.path + ": " + file.message +
                                       "\nNothing was run."),
                  std::string::npos)
            << result.messages;
        EXPECT_TRUE(result.log.empty());
        EXPECT_FALSE(fs::exists(path("out.roi")));
    }
}

TEST_F(MergeRun, ByteOrderMarkAtTheStartIsReadAsNothing) {
    // As Windows Notepad saves a text as UTF-8: the mark, then the text unchanged.
    writeFile(path("plain.roi"), kFileOf2And0And3);
    writeFile(path("marked.roi"), "\xEF\xBB\xBF" + kFileOf2And0And3);
    for (const char* name : {"plain", "marked"}) {
        SCOPED_TRACE(name);
        const std::string file = path(std::string(name) + ".roi");
        const std::string merged = path(std::string(name) + "-merged.roi");
        const HostRun result = run({file, "--roi-box", "-3,4:6,-1", "--save-as", merged});
        ASSERT_EQ(result.exitCode, 0) << result.messages;
    }
    EXPECT_EQ(readFile(path("marked-merged.roi")), readFile(path("plain-merged.roi")));
}

TEST_F(MergeRun, HostMessagesSayOneInTheSingular) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--roi-box", "1,1,1", "--time-points", "1", "--cancel"},
         "playing a run of 1 time point, with 1 ROI\n"},
        {{"--host-version", "2.0.0", "--info"}, "the plug-in called 1 host service\n"},
        {{"--time-points", "1", "--stop-at", "2"},
         "--stop-at 2 is outside the run of 1 time point: "},
        // ROI 0 claims a second voxel once, then none: the plug-in asks for one that is not there.
        {{"--roi-box", "1,1,1", "--roi-box", "2,2,2", "--nr-of-voxels-answers", "2,2,0,1,0",
          "--cancel"},
         "asked for 1 voxel that"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message);
        const HostRun result = run(test.arguments);
        EXPECT_NE(result.messages.find(test.message), std::string::npos) << result.messages;
    }
}

TEST_F(MergeRun, RoiFilesWrittenByThePluginMergeAgain) {
    // Each voxel list of a file is one ROI: the merged file of two ROIs, merged with a third.
    const std::string firstMerge = path("first.roi");
    ASSERT_EQ(run(with({"--save-as", firstMerge}, kRoisOf2And0And3)).exitCode, 0);
    const std::string secondMerge = path("second.roi");
    const HostRun result = run({firstMerge, "--roi-box", "7,7,7", "--save-as", secondMerge});
    ASSERT_EQ(result.exitCode, 0) << result.messages;
    const std::string text = readFile(secondMerge);
    EXPECT_NE(text.find("NrOfVoxels:\t6\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 8), "7\t7\t7\t\r\n");
}

// A merge of a million voxels, of numbers of many lengths and both signs, gives the same bytes as
// it did before the merge was made faster (their fingerprint is kept here); and the host reads
// that file back, voxel for voxel: merged again with one more voxel, it gives the same lines.
TEST_F(MergeRun, MillionVoxelMergeKeepsItsBytesAndReadsBack) {
    const std::vector<std::string> boxes = {
        "--roi-box", "-150:149,-60:59,0:9",                                 // 360,000 voxels
        "--roi-box", "995:1004,-1005:-996,-50:949",                         // 100,000
        "--roi-box", "2147482000:2147482099,-2147483648:-2147483549,0:53"}; // 540,000
    const std::string first = path("first.roi");
    const HostRun merged = run(with({"--save-as", first}, boxes));
    ASSERT_EQ(merged.exitCode, 0) << merged.messages;
    const std::string text = readFile(first);
    EXPECT_EQ(text.size(), 20619715u);
    EXPECT_EQ(fingerprintOf(text), "4e5db912c38f2439");

    const std::string second = path("second.roi");
    const HostRun again = run({first, "--roi-box", "7,7,7", "--save-as", second});
    ASSERT_EQ(again.exitCode, 0) << again.messages;
    const std::string lines = text.substr(text.find("\r\n", text.find("NrOfVoxels:")) + 2);
    const std::string secondText = readFile(second);
    EXPECT_EQ(secondText.substr(secondText.size() - lines.size() - 8), lines + "7\t7\t7\t\r\n");
}

} // namespace
