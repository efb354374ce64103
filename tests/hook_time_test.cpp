// How long the plug-in's calls may take, and who is blamed when the host fails after a call: a
// call that never returns, a step hook over its budget, and memory the plug-in spoiled for the
// host, each fired by a fixture plug-in (fixtures/mistaken_plugin.cpp) on both legs.
#include "support/nerolt_host.h"
#include "support/report_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One host run: which library it loads, its command line, the exit status it must end with, the
// texts its messages must hold and the texts they must not.
struct TimeCase {
    const char* what;
    std::string library;
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> said;
    std::vector<std::string> notSaid;
};

// Checks the status first, then each expected text and each forbidden text, printing the whole of
// the host's messages with any failure.
void expectRun(const TimeCase& test) {
    SCOPED_TRACE(test.what);
    const HostRun run = runNeroltWithLibrary(test.library, test.arguments);
    EXPECT_EQ(run.exitCode, test.exitCode) << run.messages;
    for (const std::string& part : test.said) {
        EXPECT_TRUE(contains(run.messages, part)) << part << "\n" << run.messages;
    }
    for (const std::string& part : test.notSaid) {
        EXPECT_FALSE(contains(run.messages, part)) << part << "\n" << run.messages;
    }
}

// With --hook-timeout 1 the host waits one second for the hanging hook, names it with its time
// point, points to the option and ends with status 9; the report must not call it a crash or the
// host's own failure.
TEST(HookTime, ACallThatDoesNotReturnIsNamedWithItsTimePointAndEndsTheHost) {
    expectRun({"a busy loop in executePostStep at time point 2",
               MISTAKEN_PLUGIN_HANGS_IN_POST_STEP,
               {"--empty-roi", "--time-points", "6", "--hook-timeout", "1"},
               9,
               {"Nerolt: executePostStep of object 1 has not returned after 1 s (time point 2 of "
                "6), so the host ends",
                "--hook-timeout"},
               {"crashed", "its own failure"}});
}

TEST(HookTime, AStepHookOverTheBudgetBreaksTheContractAndTheSlowestCallsAreShown) {
    const std::string over = "contract violation: executePostStep took ";
    // A 300 ms step over a 100 ms budget, or over the 200 ms default, ends with status 3 and lists
    // the slowest call of each operation; a 2 s budget or a budget of 0, which means none, passes
    // with status 0 and shows no such list.
    const TimeCase cases[] = {
        {"300 ms against a budget of 100 ms",
         MISTAKEN_PLUGIN_SLOW_POST_STEP,
         {"--empty-roi", "--time-points", "6", "--step-budget", "100"},
         3,
         {over, "(time point 2 of 6, object 1), over the step budget of 100 ms",
          "the slowest call of each operation (step budget 100 ms",
          "Nerolt:   executePreStep: ", "Nerolt:   executePostRun: "},
         {}},
        {"300 ms against the default budget",
         MISTAKEN_PLUGIN_SLOW_POST_STEP,
         {"--empty-roi"},
         3,
         {"over the step budget of 200 ms"},
         {}},
        {"300 ms against a budget of 2 s",
         MISTAKEN_PLUGIN_SLOW_POST_STEP,
         {"--empty-roi", "--step-budget", "2000"},
         0,
         {},
         {"slowest call", "contract violation"}},
        {"no budget",
         MISTAKEN_PLUGIN_SLOW_POST_STEP,
         {"--empty-roi", "--step-budget", "0"},
         0,
         {},
         {"slowest call"}},
        {"a plug-in whose steps do nothing",
         MISTAKEN_PLUGIN_SKIPS_VERSION,
         {"--empty-roi"},
         0,
         {},
         {"slowest call", "contract violation"}},
    };
    for (const TimeCase& test : cases) {
        expectRun(test);
    }
}

// A negative timeout, a timeout that is not a number and a budget too large are each refused with
// status 2 and an error naming the option, before any library is loaded.
TEST(HookTime, BadTimeLimitsAreRefusedBeforeAnythingRuns) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--hook-timeout", "-1"},
          {"--hook-timeout", "ten"},
          {"--step-budget", "99999999"}}) {
        const HostRun run = runNerolt(arguments);
        EXPECT_EQ(run.exitCode, 2) << run.messages;
        EXPECT_TRUE(contains(run.messages, "error: " + arguments[0])) << run.messages;
        EXPECT_FALSE(contains(run.messages, "loaded")) << run.messages;
    }
}

// The pointer fails only after getPluginName has returned, so the host cannot name a call it is
// in; it ends with status 4, blames the plug-in's memory and points to valgrind and
// AddressSanitizer.
TEST(HookTime, AFailureAfterACallNamesTheCallAndBlamesThePluginsMemory) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers report the crash themselves";
    }
    expectRun({"getPluginName returns a pointer that leads nowhere",
               MISTAKEN_PLUGIN_NAME_LEADS_NOWHERE,
               {"--empty-roi"},
               4,
               {"the host crashed after getPluginName had returned, outside any plug-in call",
                "The plug-in's memory use is the likely cause", "valgrind", "-fsanitize=address"},
               {"its own failure"}});
}

#if !defined(_WIN32)
// Only on Linux: the double free in executePostRun ends the host with status 5, and the report
// names the hook and gives heap damage found by the C run time as one possible cause.
TEST(HookTime, TheRunTimesHeapAbortInACallIsSaidToBeOneOfTheCauses) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers report the double free themselves";
    }
    // glibc finds the second free at once and says so before it aborts.
    expectRun({"a block freed twice in executePostRun",
               MISTAKEN_PLUGIN_FREES_TWICE,
               {"--empty-roi", "--cancel"},
               5,
               {"double free", "executePostRun of object 1 ended the host",
                "or the C run time found the heap damaged"},
               {"its own failure"}});
}
#endif

} // namespace
