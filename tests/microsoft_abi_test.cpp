// The plug-in object as a host built with Microsoft's compiler calls it. On the Windows leg the
// stand-in host's calls into the object are compiled for Microsoft's C++ ABI (__thiscall, one
// destructor slot that takes the deleting flags) and checked: the stack pointer after every call,
// the C run time's heap around every object's life. Linux runs the same whole runs natively.
#include "support/merge_expectations.h"
#include "support/nerolt_host.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace merge_expectations;

std::vector<std::string> with(std::vector<std::string> first,
                              const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The host's trace lines of one call ("Nerolt: executePreRun of object 1 returned true; ...").
std::vector<std::string> traceLinesOf(const HostRun& run, const std::string& call) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < run.messages.size()) {
        std::size_t end = run.messages.find('\n', start);
        end = end == std::string::npos ? run.messages.size() : end;
        const std::string line = run.messages.substr(start, end - start);
        if (line.rfind("Nerolt: " + call, 0) == 0) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

#if defined(_WIN32)
constexpr bool kMicrosoftAbiHost = true;
#else
constexpr bool kMicrosoftAbiHost = false;
#endif

TEST(MicrosoftAbi, TwoObjectsInTurnMergeAndFreeEverythingOnDelete) {
    ScratchFolder scratch;
    const std::string first = scratch.path("first.roi");
    const std::string second = scratch.path("second.roi");
    std::vector<std::string> arguments = {"--objects", "2",   "--in-turn", "--trace-calls",
                                          "--save-as", first, "--save-as", second};
    if (kMicrosoftAbiHost) {
        arguments.push_back("--check-heap");
    }
    const HostRun run = runNerolt(with(arguments, kRoisOf2And0And3));

    ASSERT_EQ(run.exitCode, 0) << run.messages;
    EXPECT_FALSE(contains(run.messages, "contract violation")) << run.messages;
    EXPECT_EQ(readFile(first), kFileOf2And0And3);
    EXPECT_EQ(readFile(second), kFileOf2And0And3);

    for (const std::string object : {"object 1", "object 2"}) {
        SCOPED_TRACE(object);
        // initPlugin really ran: it asked the host's version, and said yes.
        const auto init = traceLinesOf(run, "initPlugin of " + object);
        ASSERT_EQ(init.size(), 1u) << run.messages;
        EXPECT_TRUE(contains(init[0], "returned true; host services tGetVersionOfNerolt;"))
            << init[0];
        for (const char* hook :
             {"executePreRun", "executePreStep", "executePostStep", "executePostRun"}) {
            const auto calls = traceLinesOf(run, std::string(hook) + " of " + object);
            ASSERT_FALSE(calls.empty()) << hook;
            for (const std::string& line : calls) {
                EXPECT_TRUE(contains(line, " returned true;")) << line;
            }
        }
        // The merge ran in executePostRun, which asked for the voxels and the file name.
        EXPECT_TRUE(contains(traceLinesOf(run, "executePostRun of " + object).at(0),
                             "tGetCoordsOfVoxelOfROI, tGetTargetFolder, tGetSaveFileName"));

        const auto deletion = traceLinesOf(run, "delete of " + object);
        ASSERT_EQ(deletion.size(), 1u) << run.messages;
        if (kMicrosoftAbiHost) {
            // The object, its list of voxel lists, the boxes of those lists and the merged list:
            // all four freed.
            EXPECT_TRUE(contains(deletion[0], ": deleted, which freed ")) << deletion[0];
            EXPECT_TRUE(contains(deletion[0], " bytes in 4 blocks;")) << deletion[0];
        }
    }
}

TEST(MicrosoftAbi, EveryCallLeavesTheStackPointerWhereItWas) {
    // The host measures every call into the object and reports a stack pointer that moved as a
    // breach of the contract (exit status 3). Here the measurements are read off the trace too,
    // so that a host that measured nothing could not pass.
    ScratchFolder scratch;
    const HostRun run = runNerolt(with({"--trace-calls", "--runs", "2", "--time-points", "2",
                                        "--save-as", scratch.path("merged.roi")},
                                       kRoisOf2And0And3));
    ASSERT_EQ(run.exitCode, 0) << run.messages;

    std::vector<std::string> callsSeen;
    for (const std::string& line : traceLinesOf(run, "")) {
        if (!contains(line, " of object 1")) {
            continue;
        }
        callsSeen.push_back(line.substr(8, line.find(' ', 8) - 8));
        EXPECT_TRUE(contains(line, " bytes past a 16-byte boundary, 0 bytes moved")) << line;
    }
    const std::vector<std::string> expected = {
        "initPlugin",     "executePreRun",   "executePreStep", "executePostStep",
        "executePreStep", "executePostStep", "executePostRun", "executePreRun",
        "executePreStep", "executePostStep", "executePreStep", "executePostStep",
        "executePostRun", "delete"};
    EXPECT_EQ(callsSeen, expected);
}

#if defined(_WIN32)

TEST(MicrosoftAbi, HooksWorkWhenEnteredWithTheStackAlignedTo4BytesOnly) {
    // Microsoft's 32-bit code keeps the stack aligned to 4 bytes, not 16: the plug-in must not
    // rely on more. Every offset past a 16-byte boundary gives the same merge.
    for (const char* offset : {"0", "4", "8", "12"}) {
        SCOPED_TRACE(std::string("stack offset ") + offset);
        ScratchFolder scratch;
        const std::string target = scratch.path("merged.roi");
        const HostRun run =
            runNerolt(with({"--stack-offset", offset, "--trace-calls", "--completed", "--save-as",
                            target, "--plugins-path", "/plugins"},
                           kRoisOf2And0And3));
        ASSERT_EQ(run.exitCode, 0) << run.messages;
        EXPECT_EQ(run.log, (std::vector<std::string>{
                               kBanner, "Info - Path to Plugins: /plugins", "",
                               "File saved: <b>" + target + "</b>", " ", kCompleted, "",
                               "File saved: <b>" + target + "</b>", " ", kCompleted}));
        EXPECT_EQ(readFile(target), kFileOf2And0And3);
        for (const std::string& line : traceLinesOf(run, "")) {
            if (contains(line, " of object ")) {
                EXPECT_TRUE(contains(line, std::string("; stack ") + offset +
                                               " bytes past a 16-byte boundary, 0 bytes moved"))
                    << line;
            }
        }
    }
}

struct WrongLayoutCase {
    const char* what;
    const char* library;
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
};

TEST(MicrosoftAbi, APluginLaidOutAsGccDoesIsReportedNotCrashedOn) {
    // A plug-in built without the first-slot adaptation: the host's initPlugin lands in GCC's
    // deleting destructor and its delete in GCC's complete destructor, which leaves the pushed
    // flags on the stack. Once the object's memory is reused, a call through it would crash: the
    // host sees its table changed by initPlugin and calls it no more.
    const WrongLayoutCase cases[] = {
        {"delete leaves the flags on the stack",
         GCC_LAYOUT_PLUGIN,
         {"--info"},
         3,
         "contract violation: delete of object 1 left the 4 bytes of the deleting flags on the "
         "host's stack: the host's delete reached a destructor that takes no flags. The object "
         "is laid out as GCC lays it out"},
        {"the object's memory reused after initPlugin destroyed it",
         GCC_LAYOUT_PLUGIN_POISONED,
         {"--empty-roi"},
         3,
         "contract violation: initPlugin of object 1 reached a destructor, not initPlugin"},
    };
    for (const WrongLayoutCase& test : cases) {
        SCOPED_TRACE(test.what);
        const HostRun run = runNeroltWithLibrary(test.library, test.arguments);
        EXPECT_EQ(run.exitCode, test.exitCode) << run.messages;
        EXPECT_TRUE(contains(run.messages, test.message)) << run.messages;
    }
}

#endif

} // namespace
