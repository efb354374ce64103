// What the stand-in host says when a plug-in makes a mistake, or when the host itself fails: each
// report fired by a fixture plug-in that makes the mistake (fixtures/mistaken_plugin.cpp), on
// both legs, with the exit status of its kind. And the validator, which plays a battery of
// scenarios each in a process of its own.
#include "support/nerolt_host.h"
#include "support/process_runner.h"
#include "support/report_checks.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The file name of a library, as a crash report names its module.
std::string fileNameOf(const std::string& path) {
    return path.substr(path.find_last_of("/\\") + 1);
}

struct ReportCase {
    const char* what;
    std::string library; // empty: the built Pelmora library
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> said;    // each must be in the host's messages
    std::vector<std::string> notSaid; // none may be
};

void expectReport(const ReportCase& test) {
    SCOPED_TRACE(test.what);
    const HostRun run = test.library.empty() ? runNerolt(test.arguments)
                                             : runNeroltWithLibrary(test.library, test.arguments);
    EXPECT_EQ(run.exitCode, test.exitCode) << run.messages;
    for (const std::string& part : test.said) {
        EXPECT_TRUE(contains(run.messages, part)) << part << "\n" << run.messages;
    }
    for (const std::string& part : test.notSaid) {
        EXPECT_FALSE(contains(run.messages, part)) << part << "\n" << run.messages;
    }
}

TEST(HostReports, AHookThatEndsTheProcessIsNamedOnceWithItsOwnStatus) {
    // On Linux the host catches the exception; on Windows it cannot cross the call compiled for
    // Microsoft's ABI, and the plug-in's run time aborts: either way the hook is named, status 5.
    const std::string ended = "executePreRun of object 1 ended the host";
    const std::vector<std::string> noSecondReport = {"returned false", "crashed",
                                                     "initPlugin "
                                                     "refused"};
    const ReportCase cases[] =
    { {"an exception escapes", MISTAKEN_PLUGIN_THROWS, {"--empty-roi"}, 5, {ended}, noSecondReport},
      {"abort()", MISTAKEN_PLUGIN_ABORTS, {"--empty-roi"}, 5, {ended}, noSecondReport},
      {"std::terminate()", MISTAKEN_PLUGIN_TERMINATES, {"--empty-roi"}, 5, {ended}, noSecondReport},
#if defined(_WIN32)
      // A plug-in built with Microsoft's compiler throws through a Windows exception, which
      // the host's unhandled-exception filter sees by its code.
      {"an exception thrown as Microsoft's compiler throws",
       MISTAKEN_PLUGIN_THROWS_AS_MICROSOFT,
       {"--empty-roi"},
       5,
       {ended + ": a C++ exception escaped it"},
       noSecondReport},
#endif
    };
    for (const ReportCase& test : cases) {
        expectReport(test);
    }
}

TEST(HostReports, ACrashNamesTheCallTheModuleAndTheOffset) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers report the crash themselves";
    }
    expectReport({"a write through a null pointer on an aborted run",
                  MISTAKEN_PLUGIN_CRASHES_WHEN_ABORTED,
                  {"--empty-roi", "--time-points", "5", "--stop-at", "2"},
                  4,
                  {"the plug-in crashed the host during executePostRun of object 1: ",
                   " at " + fileNameOf(MISTAKEN_PLUGIN_CRASHES_WHEN_ABORTED) + "+0x"},
                  {}});
}

TEST(HostReports, AServiceTheStandInDoesNotOfferIsNamedAndNotCalledAViolation) {
    expectReport({"tGetMeanOfROI",
                  MISTAKEN_PLUGIN_CALLS_UNOFFERED,
                  {"--empty-roi"},
                  6,
                  {"the plug-in called tGetMeanOfROI during executePostRun of object 1: the real "
                   "host offers this service, but this stand-in host does not"},
                  {"contract violation", "must not call"}});
}

TEST(HostReports, TheRulesOfTheContractAreCheckedAsThePluginRuns) {
    const std::vector<std::string> rois = {"--roi-box", "0:1,0:1,0", "--empty-roi", "--cancel"};
    const std::vector<std::string> noCrash = {"crashed", "ended the host"};
    const ReportCase cases[] = {
        {"a thread of the plug-in calls tLogText",
         MISTAKEN_PLUGIN_LOGS_FROM_THREAD,
         rois,
         3,
         {"contract violation: tLogText was called from a thread the plug-in started, first ",
          "ignored these calls"},
         noCrash},
        {"a thread of the plug-in outlives its object",
         MISTAKEN_PLUGIN_LEAVES_THREAD_RUNNING,
         rois,
         3,
         {"contract violation: delete of object 1 returned while a thread it started during "
          "initPlugin of object 1 still ran"},
         noCrash},
        {"a global constructor calls tLogText",
         MISTAKEN_PLUGIN_LOGS_AT_LOAD,
         rois,
         3,
         {"contract violation: tLogText was called while the library was loading, before "
          "createPlugin"},
         noCrash},
        {"indices beyond the ROIs and voxels held",
         MISTAKEN_PLUGIN_ASKS_BEYOND_ROIS,
         rois,
         3,
         {"contract violation: tGetNrOfVoxelsOfROI was called with ROI index 2 during "
          "executePostRun of object 1, outside the valid range 0 to 1 (tGetNrOfROIs() - 1); "
          "the host answered 0 (2 such calls in all)",
          "contract violation: tGetCoordsOfVoxelOfROI was called with ROI index 7 during "
          "executePostRun of object 1, outside the valid range 0 to 1"},
         {"the host's answers claimed"}},
        // The same indices are no mistake where the host's own answers claimed them.
        {"indices the host's hostile counts claimed",
         MISTAKEN_PLUGIN_ASKS_BEYOND_ROIS,
         {"--roi-box", "0:1,0:1,0", "--empty-roi", "--cancel", "--nr-of-rois-answers", "100"},
         3,
         {"tGetNrOfVoxelsOfROI was called with ROI index 100 during"},
         {"ROI index 2 ", "ROI index 7 "}},
    };
    for (const ReportCase& test : cases) {
        expectReport(test);
    }
}

// The headers of a library built for another platform, enough for the host and the system to
// tell what it is: a 64-bit Windows DLL (x86-64) and a 32-bit Linux library (x86).
std::string headersOf64BitDll() {
    std::string file(0x58 + 240, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    file[0x3c] = 0x40;
    file.replace(0x40, 4, std::string("PE\0\0", 4));
    file[0x44] = '\x64'; // the machine, 0x8664
    file[0x45] = '\x86';
    file[0x54] = '\xf0'; // the optional header's size, 240
    file[0x56] = '\x22'; // a DLL
    file[0x57] = '\x20';
    file[0x58] = '\x0b'; // PE32+
    file[0x59] = '\x02';
    return file;
}

std::string headersOf32BitLinuxLibrary() {
    std::string file(52, '\0');
    file.replace(0, 4,
                 "\x7f"
                 "ELF");
    file[4] = 1; // 32-bit
    file[5] = 1; // little-endian
    file[6] = 1;
    file[16] = 3; // a shared object
    file[18] = 3; // x86
    return file;
}

TEST(HostReports, ALibraryTheHostCannotUseIsExplainedInItsAuthorsWords) {
    ScratchFolder folder;
    writeFile(folder.path("Plugin64.dll"), headersOf64BitDll());
    writeFile(folder.path("Plugin32.so"), headersOf32BitLinuxLibrary());
    std::vector<ReportCase> cases = {
#if defined(_WIN32)
        {"a 64-bit DLL",
         folder.path("Plugin64.dll"),
         {"--info"},
         1,
         {"it is a 64-bit DLL (x86-64), and the host is a 32-bit program: build for 32-bit "
          "Windows"},
         {"Windows error"}},
        {"a Linux library",
         folder.path("Plugin32.so"),
         {"--info"},
         1,
         {"it is a Linux library, and the host is a 32-bit Windows program"},
         {}},
        {"a DLL it needs is missing",
         MISTAKEN_PLUGIN_NEEDS_MISSING_DLL,
         {"--info"},
         1,
         {"it needs fixture_helper.dll, which is neither beside it nor on the system's search "
          "path: link the C and C++ run time statically"},
         {"msvcrt", "KERNEL32"}},
        {"createPlugin declared __stdcall",
         MISTAKEN_PLUGIN_DECORATES_CREATE_PLUGIN,
         {"--info"},
         1,
         {"the library exports no createPlugin, but createPlugin@0: a name decorated for "
          "__stdcall",
          "NEROLT_PLUGIN_CALL gives __cdecl"},
         {}},
#else
        {"a Windows DLL",
         folder.path("Plugin64.dll"),
         {"--info"},
         1,
         {"it is a Windows DLL, and this is the Linux build of the stand-in host"},
         {}},
        {"a 32-bit library",
         folder.path("Plugin32.so"),
         {"--info"},
         1,
         {"it is a 32-bit library (x86), and this stand-in host is a 64-bit program"},
         {"ELFCLASS"}},
        {"createPlugin without extern \"C\"",
         MISTAKEN_PLUGIN_DECORATES_CREATE_PLUGIN,
         {"--info"},
         1,
         {"the library exports no createPlugin, but _Z12createPluginv: a C++ name, for "
          "createPlugin lacks extern \"C\"",
          "NEROLT_PLUGIN_EXPORT gives extern \"C\""},
         {}},
#endif
    };
    for (const ReportCase& test : cases) {
        expectReport(test);
    }
}

TEST(HostReports, LogTextsTheRealHostWouldShowOtherwiseAreWarnedOfOnceAndFailNothing) {
    expectReport({"100 KB, <script> and UTF-8",
                  MISTAKEN_PLUGIN_LOGS_BADLY,
                  {"--empty-roi", "--cancel"},
                  0,
                  {"warning: tLogText during executePreRun of object 1: a text of 102400 bytes, "
                   "longer than the 4096 that nerolt_host_services.h allows",
                   "warning: tLogText during executePreRun of object 1: markup \"<script>\", but "
                   "the log shows only <b>, </b> and <br>",
                   "warning: tLogText during executePreRun of object 1: UTF-8 (byte 2)"},
                  {"contract violation", "</script>\"", "standard error itself"}});
}

TEST(HostReports, OnlyAnInitPluginThatAskedTheVersionIsSaidToAcceptIt) {
    const ReportCase cases[] = {
        {"never asked",
         MISTAKEN_PLUGIN_SKIPS_VERSION,
         {"--info"},
         0,
         {"initPlugin returned true without asking the host's version"},
         {"accepted"}},
        {"asked",
         MISTAKEN_PLUGIN_THROWS,
         {"--info"},
         0,
         {"initPlugin accepted host version 3.0.0 (object 1)"},
         {"without asking"}},
    };
    for (const ReportCase& test : cases) {
        expectReport(test);
    }
}

TEST(HostReports, TheHostsOwnFailuresAreNeverThePluginsAndRunNothing) {
    std::vector<ReportCase> cases = {
        {"a box beyond any host",
         "",
         {"--roi-box", "0:999,0:999,0:999"},
         2,
         {"1000000000 voxels", "holds at most"},
         {"loaded"}},
    };
#if defined(_WIN32)
    // 80 million voxels would take 960 MB of a 32-bit host's 2 GiB: refused before it tries.
    cases.push_back({"a box beyond a 32-bit host",
                     "",
                     {"--roi-box", "0:9999,0:7999,0"},
                     2,
                     {"a 32-bit host holds at most 40000000"},
                     {"loaded"}});
#elif !defined(__SANITIZE_ADDRESS__)
    // 30 million voxels (360 MB) under an address-space limit of 128 MiB.
    cases.push_back({"out of memory filling a box",
                     "",
                     {"--memory-limit", "128", "--roi-box", "0:999,0:999,0:29"},
                     7,
                     {"the stand-in host ran out of memory for its ROIs", "not the plug-in's"},
                     {"loaded", "contract", "crashed"}});
#endif
    for (const ReportCase& test : cases) {
        expectReport(test);
    }
#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
    // The plug-in's 64 MiB log line fits under the limit; the host's rendering of it does not
    // (rendered, not raw: the host needs a copy). The exception must not reach the plug-in.
    const HostRun run = runNeroltCommand(
        {MISTAKEN_PLUGIN_LOGS_A_LONG_LINE, "--memory-limit", "112", "--empty-roi"});
    EXPECT_EQ(run.exitCode, 7) << run.messages;
    EXPECT_TRUE(contains(run.messages, "the stand-in host failed while answering tLogText during "
                                       "executePreRun of object 1: std::bad_alloc"))
        << run.messages;
    EXPECT_FALSE(contains(run.messages, "ended the host")) << run.messages;
#endif
}

#if defined(_WIN32)
TEST(HostReports, TheHeapCheckCatchesABlockFreedTwiceBeforeItReachesTheHeap) {
    // msvcrt's heap under Wine refuses the second free without a word, and leaves nothing a
    // census could find afterwards: the check sits in front of the plug-in's frees instead.
    expectReport({"delete[] twice",
                  MISTAKEN_PLUGIN_DELETES_TWICE,
                  {"--empty-roi", "--cancel", "--check-heap"},
                  3,
                  {"contract violation: the plug-in freed a block twice, or freed a pointer that "
                   "is no block of the heap, first during executePostRun of object 1 (1 such "
                   "free in all)"},
                  {"crashed", "left"}});
}

TEST(HostReports, AnObjectLaidOutAsGccDoesIsNamedAsSuchAndNeverAccepted) {
    // The host's initPlugin lands in GCC's deleting destructor: the object is destroyed and, as
    // an author writes it, freed (GCC's destructor need not even touch its table, so the host
    // asks the heap). The host says so and calls it no more.
    const std::string layout = "laid out as GCC lays it out";
    const ReportCase cases[] = {
        {"a class on a base of the author's own",
         GCC_LAYOUT_PLUGIN_DERIVED,
         {"--empty-roi"},
         3,
         {"initPlugin of object 1 reached a destructor, not initPlugin: the call freed the object",
          layout},
         {"accepted", "crashed", "executePreRun"}},
    };
    for (const ReportCase& test : cases) {
        expectReport(test);
    }
}
#endif

class Validator : public ::testing::Test {
protected:
    // The validator's private folder goes under a folder of the test's own, to see it removed.
    void SetUp() override {
#if defined(_WIN32)
        setInheritedVariable("TMP", temporary_.folder().string());
#else
        setInheritedVariable("TMPDIR", temporary_.folder().string());
#endif
    }
    void TearDown() override {
#if defined(_WIN32)
        setInheritedVariable("TMP", fs::temp_directory_path().parent_path().string());
#else
        setInheritedVariable("TMPDIR", "/tmp");
#endif
    }

    ScratchFolder temporary_;
};

TEST_F(Validator, ACrashFailsItsScenarioOnlyAndTheReportSaysWhyAndHowToFix) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers report the crash themselves";
    }
    const HostRun run =
        runNeroltCommand({"--validate", nativePath(MISTAKEN_PLUGIN_CRASHES_WHEN_ABORTED)});
    EXPECT_EQ(run.exitCode, 8) << run.messages;
    std::vector<std::string> failed;
    std::size_t passed = 0;
    for (const std::string& line : run.log) {
        if (line.rfind("  FAIL  ", 0) == 0) {
            failed.push_back(line);
        }
        passed += line.rfind("  PASS  ", 0) == 0 ? 1u : 0u;
    }
    ASSERT_EQ(failed.size(), 1u) << run.messages;
    EXPECT_TRUE(contains(failed[0], "  FAIL  an aborted run: the plug-in crashed the host during "
                                    "executePostRun of object 1"))
        << failed[0];
    EXPECT_TRUE(contains(failed[0], ". Fix: map the offset to a line")) << failed[0];
    EXPECT_GE(passed, 10u) << "the scenarios after the crash were played too";
    EXPECT_TRUE(contains(run.log.back(), "scenarios passed")) << run.log.back();
    EXPECT_TRUE(temporary_.names().empty()) << "the validator leaves no file behind";
}

TEST_F(Validator, WarningsPassButAreSaidOnceUnderTheirFirstScenario) {
    // The validator writes the host's output to files, where the plug-in's own shows.
    const HostRun run = runNeroltCommand({"--validate", nativePath(MISTAKEN_PLUGIN_PRINTS)});
    EXPECT_EQ(run.exitCode, 0) << run.messages;
    ASSERT_GE(run.log.size(), 3u) << run.messages;
    EXPECT_EQ(run.log[1], "  PASS  a complete run");
    // 25 bytes, 26 where the line feed becomes CR LF.
    EXPECT_TRUE(contains(run.log[2], "        warning: executePreRun of object 1 wrote 2"));
    EXPECT_TRUE(contains(run.log[2], " bytes to standard output itself (printf, std::cout, "
                                     "std::cerr): the real host shows no console"))
        << run.log[2];
    EXPECT_EQ(run.log[3], "  PASS  an already complete run");
}

TEST_F(Validator, EachKindOfMistakeFailsWithItsFix) {
    struct Case {
        std::string library;
        std::string problem;
        std::string fix;
    };
    const Case cases[] = {
        {MISTAKEN_PLUGIN_THROWS, "executePreRun of object 1 ended the host",
         "Fix: catch every exception inside each hook"},
        {MISTAKEN_PLUGIN_CALLS_UNOFFERED, "the plug-in called tGetMeanOfROI during executePostRun",
         "Fix: this stand-in host cannot play that path"},
        {temporary_.path("missing-plugin"), "error: cannot load the plug-in",
         "Fix: build the library as the message says"},
        {MISTAKEN_PLUGIN_DECORATES_CREATE_PLUGIN, "error: the library exports no createPlugin, but",
         "Fix: define createPlugin exactly as nerolt_plugin_exports.h declares it"},
        {MISTAKEN_PLUGIN_LOGS_FROM_THREAD,
         "contract violation: "
         "tLogText was called from a thread the plug-in",
         "Fix: call the host's services only on the thread that runs your hook"},
        {MISTAKEN_PLUGIN_LEAVES_THREAD_RUNNING,
         "contract violation: "
         "delete of object 1 returned while a thread",
         "Fix: stop and join every thread"},
        {MISTAKEN_PLUGIN_LOGS_AT_LOAD,
         "contract violation: "
         "tLogText was called while the library was loading",
         "Fix: run nothing at load or unload"},
        {MISTAKEN_PLUGIN_ASKS_BEYOND_ROIS,
         "contract violation: "
         "tGetNrOfVoxelsOfROI was called with ROI index 3",
         "Fix: ask tGetNrOfROIs and tGetNrOfVoxelsOfROI first"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.library);
        const HostRun run = runNeroltCommand({"--validate", nativePath(test.library)});
        EXPECT_EQ(run.exitCode, 8) << run.messages;
        ASSERT_GE(run.log.size(), 2u) << run.messages;
        EXPECT_TRUE(contains(run.log[1], "  FAIL  a complete run: " + test.problem)) << run.log[1];
        EXPECT_TRUE(contains(run.log[1], test.fix)) << run.log[1];
    }
    EXPECT_TRUE(temporary_.names().empty()) << "the validator leaves no file behind";
}

} // namespace
