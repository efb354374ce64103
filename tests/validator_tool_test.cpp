// The validator as a tool: a hang ends its scenario and the later ones are not run, the fix is
// chosen from the failure, identical failures are explained once, a scenario can be listed and
// run alone, its Command reruns it as printed, and stopping the validator leaves nothing behind
// (or, when it is killed, the next validation removes what it left).
#include "support/nerolt_host.h"
#include "support/process_runner.h"
#include "support/report_checks.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h.
#include <tlhelp32.h>
#else
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

std::vector<std::string> linesStartingWith(const std::vector<std::string>& log,
                                           const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& line : log) {
        if (line.rfind(start, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

class ValidatorTool : public ::testing::Test {
protected:
    // The validator's private folder goes under a folder of the test's own, to see it removed.
    void SetUp() override { setInheritedVariable(kTemporary, temporary_.folder().string()); }
    void TearDown() override {
#if defined(_WIN32)
        setInheritedVariable(kTemporary, fs::temp_directory_path().parent_path().string());
#else
        setInheritedVariable(kTemporary, "/tmp");
#endif
    }

#if defined(_WIN32)
    static constexpr const char* kTemporary = "TMP";
#else
    static constexpr const char* kTemporary = "TMPDIR";
#endif
    ScratchFolder temporary_;
};

TEST_F(ValidatorTool, AHangEndsItsScenarioNamesTheHookAndTheLaterScenariosAreNotRun) {
    const HostRun run = runNeroltCommand(
        {"--validate", "--hook-timeout", "1", nativePath(MISTAKEN_PLUGIN_HANGS_IN_POST_STEP)});
    EXPECT_EQ(run.exitCode, 8) << run.messages;
    ASSERT_GE(run.log.size(), 3u) << run.messages;
    EXPECT_TRUE(contains(run.log[1], "  FAIL  a complete run: executePostStep of object 1 has not "
                                     "returned after 1 s (time point 2 of 5). Fix: every call "
                                     "must return promptly"))
        << run.log[1];
    const std::size_t notRun = linesStartingWith(run.log, "  NOT RUN  ").size();
    EXPECT_EQ(notRun + 3, run.log.size()) << "every scenario after the hang is not run";
    EXPECT_TRUE(contains(run.log.back(), "0 of ")) << run.log.back();
    EXPECT_TRUE(contains(run.log.back(), std::to_string(notRun) + " not run: a call did not "
                                                                  "return in a complete run"))
        << run.log.back();
    EXPECT_TRUE(temporary_.names().empty()) << "the validator leaves no file behind";
}

TEST_F(ValidatorTool, EachFailureGetsTheFixForItAndIsExplainedOnce) {
    struct Case {
        std::string library;
        std::vector<std::string> options;
        std::string problem;
        std::string fix;
    };
    std::vector<Case> cases = {
        {MISTAKEN_PLUGIN_SLOW_POST_STEP,
         {"--step-budget", "100"},
         "contract violation: executePostStep took ",
         "Fix: keep executePreStep and executePostStep short"},
        {MISTAKEN_PLUGIN_THROWS,
         {},
         "executePreRun of object 1 ended the host",
         "Fix: catch every exception inside each hook"},
    };
    if (!kSanitized) {
        cases.push_back({MISTAKEN_PLUGIN_NAME_LEADS_NOWHERE,
                         {},
                         "the host crashed after getPluginName had returned",
                         "Fix: find the memory error: run the Command under valgrind"});
#if !defined(_WIN32)
        cases.push_back({MISTAKEN_PLUGIN_FREES_TWICE,
                         {},
                         "(the run time said: \"free(): double free",
                         "Fix: find the memory error"});
#endif
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.library);
        std::vector<std::string> arguments = {"--validate"};
        arguments.insert(arguments.end(), test.options.begin(), test.options.end());
        arguments.push_back(nativePath(test.library));
        const HostRun run = runNeroltCommand(arguments);
        EXPECT_EQ(run.exitCode, 8) << run.messages;
        const std::vector<std::string> failed = linesStartingWith(run.log, "  FAIL  ");
        ASSERT_GE(failed.size(), 2u) << run.messages;
        EXPECT_TRUE(contains(failed[0], "  FAIL  a complete run: ")) << failed[0];
        EXPECT_TRUE(contains(failed[0], test.problem)) << failed[0];
        EXPECT_TRUE(contains(failed[0], test.fix)) << failed[0];
        // The same failure in another scenario, its numbers aside, refers to the first.
        for (std::size_t i = 1; i < failed.size(); ++i) {
            EXPECT_TRUE(contains(failed[i], ": the same failure as a complete run. Command: "))
                << failed[i];
        }
    }
}

TEST_F(ValidatorTool, ScenariosAreListedAndOneIsRunByItsName) {
    const HostRun list = runNeroltCommand({"--validate", "--list-scenarios"});
    EXPECT_EQ(list.exitCode, 0) << list.messages;
    ASSERT_GE(list.log.size(), 11u);
    EXPECT_EQ(list.log[2].rfind("aborted-run ", 0), 0u) << list.log[2];
    EXPECT_TRUE(contains(list.log[2], "an aborted run")) << list.log[2];

    const HostRun one = runNeroltCommand({"--validate", "--scenario", "aborted-run",
                                          nativePath(MISTAKEN_PLUGIN_CRASHES_WHEN_ABORTED)});
    EXPECT_EQ(one.exitCode, kSanitized ? one.exitCode : 8) << one.messages;
    ASSERT_EQ(one.log.size(), 3u) << one.messages;
    EXPECT_TRUE(contains(one.log[0], "in 1 scenario,")) << one.log[0];
    EXPECT_TRUE(contains(one.log[1], "  FAIL  an aborted run: ")) << one.log[1];

    const HostRun unknown =
        runNeroltCommand({"--validate", "--scenario", "a-long-run", pluginLibraryPath()});
    EXPECT_EQ(unknown.exitCode, 2) << unknown.messages;
    EXPECT_TRUE(contains(unknown.messages, "no scenario is named \"a-long-run\"; the scenarios "
                                           "are complete-run, "))
        << unknown.messages;
    EXPECT_TRUE(temporary_.names().empty()) << "the validator leaves no file behind";
}

TEST_F(ValidatorTool, TheCommandOfAFailureRerunsItAsPrinted) {
    const HostRun run = runNeroltCommand(
        {"--validate", "--scenario", "complete-run", nativePath(MISTAKEN_PLUGIN_THROWS)});
    ASSERT_EQ(run.log.size(), 3u) << run.messages;
    const std::string& failure = run.log[1];
    const std::size_t at = failure.find(". Command: ");
    ASSERT_NE(at, std::string::npos) << failure;
    const std::string command = failure.substr(at + 11);
#if defined(_WIN32)
    // Under Wine a user's shell is a POSIX one, and the host runs under wine by its Linux path;
    // a test inside Wine cannot start that shell, so the form is checked.
    EXPECT_EQ(command.rfind("wine /", 0), 0u) << command;
    EXPECT_TRUE(contains(command, "/Nerolt.exe ")) << command;
    EXPECT_TRUE(contains(command, " 'Z:\\"))
        << "a Windows path is quoted for the shell: " << command;
#else
    ScratchFolder work;
    const ProcessResult rerun =
        runProcess("/bin/sh", {"-c", "cd '" + work.folder().string() + "' && " + command});
    EXPECT_EQ(rerun.exitCode, 5) << command << "\n" << rerun.standardError;
    EXPECT_TRUE(contains(rerun.standardError, "executePreRun of object 1 ended the host"))
        << rerun.standardError;
#endif
}

#if !defined(_WIN32)
// Whether any running process has `part` in its command line.
bool anyProcessNamed(const std::string& part) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        // Read through the stream, not its buffer: a process that ends meanwhile makes the read
        // fail (ESRCH), which the stream turns into an empty text and its buffer into an exception.
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        std::string line = read.str();
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (contains(line, part)) {
            return true;
        }
    }
    return false;
}

TEST_F(ValidatorTool, StoppingItDuringAHangEndsItsChildAndRemovesItsFolder) {
    // A copy of its own, to find its processes by name, beside the validator's temporary folder.
    ScratchFolder work(temporary_.folder().parent_path());
    const std::string plugin = work.path("hangs-until-stopped.so");
    fs::copy_file(MISTAKEN_PLUGIN_HANGS_IN_POST_STEP, plugin);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGKILL}) {
        SCOPED_TRACE(signalNumber);
        const std::string host = std::string(NEROLT_BINARY_FOLDER) + "/Nerolt";
        const pid_t validator = fork();
        ASSERT_GE(validator, 0);
        if (validator == 0) {
            const int nowhere = open("/dev/null", O_WRONLY);
            dup2(nowhere, STDOUT_FILENO);
            dup2(nowhere, STDERR_FILENO);
            execl(host.c_str(), host.c_str(), "--validate", "--hook-timeout", "0", plugin.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Until the scenario's host is hanging.
        const std::string child = "hangs-until-stopped.so --raw-html";
        for (int waited = 0; waited < 500 && !anyProcessNamed(child); ++waited) {
            const timespec pause{0, 20'000'000};
            nanosleep(&pause, nullptr);
        }
        EXPECT_TRUE(anyProcessNamed(child)) << "the scenario's host was started";
        kill(validator, signalNumber);
        int status = 0;
        ASSERT_EQ(waitpid(validator, &status, 0), validator);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
            << "it ends as the signal asked, status " << status;
        // A child killed with its parent may take a moment to go.
        for (int waited = 0; waited < 100 && anyProcessNamed("hangs-until-stopped.so"); ++waited) {
            const timespec pause{0, 20'000'000};
            nanosleep(&pause, nullptr);
        }
        EXPECT_FALSE(anyProcessNamed("hangs-until-stopped.so")) << "its child is gone";
        if (signalNumber == SIGKILL) {
            // No chance to clean up: the next validation removes what it left.
            EXPECT_EQ(temporary_.names().size(), 1u);
            const HostRun next =
                runNeroltCommand({"--validate", "--scenario", "complete-run", pluginLibraryPath()});
            EXPECT_TRUE(contains(next.log.at(0), "removed 1 temporary folder")) << next.log.at(0);
        }
        EXPECT_TRUE(temporary_.names().empty()) << "its folder is gone";
    }
}
#endif

#if defined(_WIN32)
// How many hosts (Nerolt.exe) that `parent` started are still running (the system's list may keep
// an ended one for a while); with `end`, ends them too.
int childrenOf(unsigned long parent, bool end = false) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID != parent || lstrcmpiA(entry.szExeFile, "Nerolt.exe") != 0) {
            continue; // such as a console host that Wine starts for it
        }
        HANDLE child = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
        if (child != nullptr) {
            const bool running = WaitForSingleObject(child, 0) == WAIT_TIMEOUT;
            count += running ? 1 : 0;
            if (running && end) {
                TerminateProcess(child, 1);
            }
            CloseHandle(child);
        }
    }
    CloseHandle(snapshot);
    return count;
}

TEST_F(ValidatorTool, AValidatorEndedFromOutsideTakesItsScenariosHostWithIt) {
    StartedProcess validator(
        nativePath(std::string(NEROLT_BINARY_FOLDER) + "/Nerolt.exe"),
        {"--validate", "--hook-timeout", "0", nativePath(MISTAKEN_PLUGIN_HANGS_IN_POST_STEP)});
    for (int waited = 0; waited < 400 && childrenOf(validator.id()) == 0; ++waited) {
        Sleep(50);
    }
    ASSERT_EQ(childrenOf(validator.id()), 1) << "the scenario's host was started";
    // Ended as SIGTERM ends it under Wine, or the task manager on Windows: no code of its own runs.
    validator.endNow();
    validator.finish();
    for (int waited = 0; waited < 100 && childrenOf(validator.id()) > 0; ++waited) {
        Sleep(50);
    }
    EXPECT_EQ(childrenOf(validator.id(), true), 0)
        << "the scenario's host ended with the validator";
    const std::vector<std::string> left = temporary_.names();
    EXPECT_EQ(left.size(), 1u) << "nothing ran to remove the folder: " << left.front();
    const HostRun next =
        runNeroltCommand({"--validate", "--scenario", "complete-run", pluginLibraryPath()});
    EXPECT_TRUE(contains(next.log.at(0), "removed 1 temporary folder")) << next.log.at(0);
    EXPECT_TRUE(temporary_.names().empty()) << "the next validation removed it";
}
#endif

} // namespace
