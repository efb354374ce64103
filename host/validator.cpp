// validator.cpp - the validator's scenarios, and reading each one's outcome.
#include "validator.h"

#include "exit_status.h"
#include "platform/child_process.h"
#include "platform/heap_census.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Longer than any sound scenario takes, even under an emulator; a call that does not return
// ends its scenario sooner (--hook-timeout).
constexpr int kScenarioSeconds = 120;

// One scenario of the validator: its options go on the host's command line after the shared ROIs,
// and when `saves` is set the command also gets --save-as with the private folder's file.
struct ValidatorScenario {
    const char* id; // what --scenario takes
    const char* name;
    // Host arguments for this scenario alone; validateIn appends them after kRois and before the
    // request's hostOptions.
    std::vector<std::string> options;
    bool saves; // answers the save dialog with a file in the private folder
};

// The ROIs of every scenario: a box, an ROI without voxels and a box in two planes.
const std::vector<std::string> kRois = {"--roi-box", "0:1,0:1,0", "--empty-roi", "--roi-box",
                                        "3:5,2:3,1:2"};

// Builds the list afresh on each call; validatePlugin either prints it, with ids padded to 24
// columns, or keeps only the scenario that --scenario names.
std::vector<ValidatorScenario> scenarios() {
    std::vector<ValidatorScenario> list = {
        {"complete-run", "a complete run", {"--time-points", "5"}, true},
        {"already-complete", "an already complete run", {"--completed"}, true},
        {"aborted-run", "an aborted run", {"--time-points", "10", "--stop-at", "4"}, true},
        {"objects-in-turn", "two objects in turn", {"--objects", "2", "--in-turn"}, true},
        {"objects-at-once", "two objects at once", {"--objects", "2"}, true},
        {"several-runs", "several runs per object", {"--runs", "3"}, true},
        {"cancelled-save", "a cancelled save dialog", {"--cancel"}, false},
        {"negative-roi-count", "a negative ROI count", {"--nr-of-rois-answers", "-1"}, true},
        {"negative-voxel-counts", "negative voxel counts", {"--nr-of-voxels-answers", "-7"}, true},
        {"huge-roi-count",
         "an ROI count far beyond the ROIs held",
         {"--nr-of-rois-answers", "100000"},
         true},
        {"unterminated-buffers",
         "text buffers without a terminating zero",
         {"--unterminated-buffers"},
         true},
    };
#if defined(__i386__) || defined(_M_IX86)
    // Only 32-bit x86 builds get this scenario, so the number of scenarios differs by platform.
    list.push_back(
        {"stack-aligned-4", "a stack aligned to 4 bytes only", {"--stack-offset", "4"}, true});
#endif
    return list;
}

// A file that cannot be opened reads as an empty string: the iterator over a stream that failed to
// open is already at its end.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first of the host's lines on standard error that holds the first of `markers` found,
// without "Nerolt: ".
std::string lineWith(const std::string& messages, std::initializer_list<const char*> markers) {
    // Each marker is tried over all lines before the next marker is tried, so an earlier marker
    // wins even when a later one stands on an earlier line.
    for (const char* marker : markers) {
        std::istringstream lines(messages);
        for (std::string line; std::getline(lines, line);) {
            // Drops a trailing carriage return, so Windows line ends neither hide a marker at the
            // line's end nor reach the report.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.find(marker) != std::string::npos) {
                // 8 is the length of "Nerolt: ", which is cut only when the line begins with it;
                // other lines are returned whole.
                return line.rfind("Nerolt: ", 0) == 0 ? line.substr(8) : line;
            }
        }
    }
    // No marker was found. The empty problem makes validateIn print "see the command below" in its
    // place.
    return "";
}

// The lines of the C run time (not the host's) just before the first of the host's lines that
// holds `marker`, joined: glibc writes "double free or corruption (out)" so before it aborts.
std::string runTimeMessageBefore(const std::string& messages, const char* marker) {
    // Collects the run time's lines while it walks down the text, and answers as soon as it
    // reaches the first line with the marker.
    std::istringstream lines(messages);
    std::vector<std::string> before;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The collected lines are joined with single spaces: for example, "free(): invalid
        // pointer" and "Aborted" become "free(): invalid pointer Aborted".
        if (line.find(marker) != std::string::npos) {
            std::string joined;
            for (const std::string& part : before) {
                joined += (joined.empty() ? "" : " ") + part;
            }
            return joined;
        }
        // A host line or a blank line empties the collection. So only run-time lines directly
        // above the marker, with no host line between them, are reported.
        if (line.rfind("Nerolt:", 0) == 0 || line.empty()) {
            before.clear();
        } else if (before.size() < 3) {
            before.push_back(line);
        }
    }
    // The marker was not found, so the caller adds no run-time note to its problem.
    return "";
}

// Substring search that is case-sensitive: "Heap" does not match the part "heap".
bool mentionsAny(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts) {
        if (text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// What the C run time says when it finds its heap damaged (glibc; msvcrt and Windows' heap).
bool saysHeapDamaged(const std::string& message) {
    // An empty message matches none of these parts, so a hook ending that has no run-time lines
    // never gets the memory fix.
    return mentionsAny(message, {"free(", "malloc(", "corrupt", "double free", "invalid pointer",
                                 "invalid size", "heap"});
}

// The problem text follows FAIL in the report, and the fix follows "Fix:". validateIn also groups
// failures by the pair.
struct Finding {
    std::string problem;
    std::string fix;
};

// Shared by a crash after a call had returned and by a hook ending in which the run time reported
// heap damage.
constexpr const char* kMemoryFix =
    "find the memory error: run the Command under valgrind, or with the plug-in built with "
    "-fsanitize=address (see the guide); look for a write past the end of a block, a block freed "
    "twice, a block used after delete, and a pointer handed to the host that leads nowhere";

// The first phrase that matches, in the order below, chooses the fix. So a line that mentions both
// "stack" and "heap" gets the stack fix.
Finding contractFinding(const std::string& messages) {
    // The problem keeps its "contract violation: " text; lineWith removes only a leading "Nerolt:
    // ".
    const std::string problem = lineWith(messages, {"contract violation: "});
    if (problem.find("laid out") != std::string::npos) {
        return {problem, "derive the plug-in class from NeroltPluginInterface of the contract "
                         "header and override its operations; do not declare your own base"};
    }
    if (problem.find("step budget") != std::string::npos) {
        // The host's line goes on with why; the fix says what to do.
        return {problem.substr(0, problem.find(": the real host calls")),
                "keep executePreStep and executePostStep short (the guide explains the budget): "
                "do slow work in executePostRun, or on a thread of the plug-in's own that calls "
                "no host service"};
    }
    if (problem.find("stack") != std::string::npos) {
        return {problem, "declare every operation exactly as the contract header does (no "
                         "arguments, a bool result) and build with the header's class"};
    }
    if (problem.find("from a thread the plug-in started") != std::string::npos) {
        return {problem, "call the host's services only on the thread that runs your hook; let "
                         "your own threads hand what they found to the next hook (through a "
                         "std::atomic or a queue) and log it there"};
    }
    if (problem.find("while the library was") != std::string::npos) {
        return {problem, "run nothing at load or unload: no global object whose constructor or "
                         "destructor calls the host, nothing in DllMain; find and call the "
                         "host's services from initPlugin on"};
    }
    if (problem.find("still ran") != std::string::npos) {
        return {problem, "stop and join every thread the object starts before its destructor "
                         "returns"};
    }
    if (problem.find("outside the valid range") != std::string::npos) {
        return {problem, "ask tGetNrOfROIs and tGetNrOfVoxelsOfROI first and keep each index "
                         "from 0 to that count - 1"};
    }
    if (problem.find("heap") != std::string::npos) {
        return {problem, "free in the destructor everything the object allocated, and never "
                         "free or write past memory that is not the plug-in's"};
    }
    // A violation that matches none of the phrases above gets only a pointer to the contract
    // header.
    return {problem, "keep the rule the message names (see the contract header)"};
}

// A hook ended the host: an exception, abort() or std::terminate(), or the C run time that found
// the heap damaged while the plug-in freed a block. The run time's message tells which.
Finding hookEndedFinding(const std::string& messages) {
    const char* marker = "ended the host";
    std::string problem = lineWith(messages, {marker});
    // These are the run-time lines directly above the host's "ended the host" line in the same
    // standard-error text.
    const std::string runTime = runTimeMessageBefore(messages, marker);
    if (!runTime.empty()) {
        // The run time's words are quoted inside the problem, so validateIn's grouping by problem
        // tells different run-time messages apart.
        problem += " (the run time said: \"" + runTime + "\")";
    }
    // Checked before the exception cases, so an abort by glibc's heap check gets the memory fix
    // and not the advice to catch exceptions.
    if (saysHeapDamaged(runTime)) {
        return {problem, kMemoryFix};
    }
    // An escaped exception counts here only when the host's line does not also name abort().
    if (problem.find("exception escaped it") != std::string::npos &&
        problem.find("abort()") == std::string::npos) {
        return {problem, "catch every exception inside each hook (std::bad_alloc included) and "
                         "report it with tLogText"};
    }
    // The run time's terminate message, seen with no escaped exception named above, still points
    // to an uncaught exception.
    if (runTime.find("terminate called") != std::string::npos) {
        return {problem, "catch every exception inside each hook (std::bad_alloc included), and "
                         "never call std::terminate"};
    }
    return {problem, "never end the process from a plug-in (abort, exit, std::terminate): log "
                     "the problem with tLogText and return; on Windows an exception that leaves "
                     "a hook ends the process this way too, so catch every exception inside it"};
}

// Two cases: a crash after the plug-in's call had returned, which gets the memory fix, or a crash
// inside a call, which gets the offset-mapping fix.
Finding crashFinding(const std::string& messages) {
    const char* after = "had returned, outside any plug-in call";
    std::string problem = lineWith(messages, {after});
    if (!problem.empty()) {
        // The host's line goes on with the likely cause and how to find it: the fix says so.
        problem = problem.substr(0, problem.find(". The plug-in's memory use"));
        const std::string runTime = runTimeMessageBefore(messages, after);
        if (!runTime.empty()) {
            problem += " (the run time said: \"" + runTime + "\")";
        }
        return {problem, kMemoryFix};
    }
    // No "had returned" line was found, so the crash happened inside a plug-in call and the host's
    // line gives an offset to map.
    return {lineWith(messages, {"crashed the host"}),
            "map the offset to a line (addr2line -e MODULE OFFSET on Linux; on Windows add the "
            "image base that objdump -p shows) and check the pointers, buffers and counts used "
            "there: the host's counts may be negative or huge, and its text may fill a buffer to "
            "the last byte"};
}

// What went wrong, read from the exit status and the host's own messages, and how to fix it.
Finding findingOf(const ChildOutcome& outcome, const std::string& messages, int scenarioSeconds) {
    // The checks run in order: the start, the validator's own time limit, the known exit codes, a
    // signal, then any error line. The first that applies decides.
    if (!outcome.started) {
        return {"the stand-in host could not be started again",
                "check that the host's executable is still where it was, then validate again"};
    }
    // This is the validator's limit for the whole child process. A hook that the host itself timed
    // out arrives as kExitHookTimedOut below.
    if (outcome.timedOut) {
        return {"the scenario did not end within " + std::to_string(scenarioSeconds) + " s",
                "every hook must return promptly: no waiting for input, no endless loop"};
    }
    switch (outcome.exitCode) {
    case kExitPluginUnusable: {
        // "error: " is tried before "initPlugin ", so a load or export error is chosen over a
        // message about initPlugin.
        const std::string problem = lineWith(messages, {"error: ", "initPlugin "});
        if (problem.find("cannot load the plug-in") != std::string::npos) {
            return {problem, "build the library as the message says, then validate it again"};
        }
        if (problem.find("exports no createPlugin") != std::string::npos) {
            return {problem, "define createPlugin exactly as nerolt_plugin_exports.h declares it "
                             "(NEROLT_PLUGIN_EXPORT, NEROLT_PLUGIN_CALL), in a file that "
                             "includes that header"};
        }
        // The remaining unusable cases are createPlugin giving no object or initPlugin refusing
        // the host, the two false returns of playObjects.
        return {problem, "createPlugin must return a new object, and initPlugin must ask "
                         "tGetVersionOfNerolt and return true for version 3.0.0 or later"};
    }
    case kExitContractBroken:
        return contractFinding(messages);
    case kExitPluginCrashed:
        return crashFinding(messages);
    case kExitHookEndedHost:
        return hookEndedFinding(messages);
    case kExitServiceNotOffered:
        return {lineWith(messages, {"stand-in host does not"}),
                "this stand-in host cannot play that path: test it in the real host"};
    case kExitHookTimedOut: {
        const std::string problem = lineWith(messages, {"has not returned after"});
        // Cuts the host's explanation of what it does next. If that text is absent, npos keeps the
        // whole line.
        return {problem.substr(0, problem.find(", so the host ends")),
                "every call must return promptly: wait for no file, device, lock or user, and "
                "leave no loop without a sure end. To see where it waits, run the Command with "
                "--hook-timeout 0 under a debugger (gdb; winedbg under Wine) and interrupt it"};
    }
    case kExitHostFailed:
        return {lineWith(messages, {"stand-in host"}),
                "the stand-in host's own failure, not the plug-in's (the message says what it "
                "lacked): run the scenario's Command again, and report it if it fails again"};
    default:
        break;
    }
    // A signal is considered only when no known exit code matched.
    if (outcome.signalNumber != 0) {
        return {"the host was ended by signal " + std::to_string(outcome.signalNumber),
                "run the scenario's command alone under a debugger"};
    }
    // As a last resort, the first error line the host wrote is shown; otherwise the bare exit
    // status.
    const std::string error = lineWith(messages, {"error: "});
    return {error.empty() ? "the host ended with status " + std::to_string(outcome.exitCode)
                          : error,
            "run the scenario's command alone and read the host's messages"};
}

// The host's warnings (which fail nothing) not yet said in an earlier scenario, each on a line of
// its own under the scenario's.
void printNewWarnings(const std::string& messages, std::vector<std::string>& said) {
    // `said` lives across all scenarios in validateIn, so each distinct warning is printed once
    // per validation.
    std::istringstream lines(messages);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t at = line.find("warning: ");
        if (at == std::string::npos) {
            continue;
        }
        // Compares the text from "warning: " onward, so the same warning with different prefixes
        // counts as one.
        line = line.substr(at);
        if (std::find(said.begin(), said.end(), line) == said.end()) {
            said.push_back(line);
            std::cout << "        " << line << '\n';
        }
    }
}

// The scenario's command, to run it alone, as the platform's shell takes it: the private
// folder, gone by then, becomes ".".
std::string commandOf(const std::vector<std::string>& arguments, const std::string& folder) {
    // The command begins with this executable, followed by every argument quoted for the shell.
    std::string text = thisExecutableCommand();
    for (std::string argument : arguments) {
        // Only an argument that begins with the folder's path is rewritten: with the folder
        // /tmp/f, "/tmp/f/saved.roi" becomes "./saved.roi", and "/tmp/f" itself becomes ".".
        if (argument.rfind(folder, 0) == 0) {
            argument = "." + argument.substr(folder.size());
        }
        text += " " + quotedForShell(argument);
    }
    return text;
}

// removeFoldersLeftBehind recognises a validation's folder by this prefix, followed by the owner's
// process id and a '-'.
constexpr const char* kFolderPrefix = "nerolt-validate-";

// A new folder under the system's temporary folder, for this validation alone. Its name holds
// the validator's process id, so that a later validation can tell a folder left behind.
fs::path makePrivateFolder() {
    // The two random numbers after the process id keep the names of folders made under one process
    // id apart.
    std::random_device random;
    const fs::path folder =
        fs::temp_directory_path() / (kFolderPrefix + std::to_string(thisProcessId()) + "-" +
                                     std::to_string(random()) + "-" + std::to_string(random()));
    // A failure throws fs::filesystem_error, which validatePlugin reports as "no private temporary
    // folder".
    fs::create_directory(folder);
    return folder;
}

// Removes the private folders of validations whose process is gone: one ended without a chance
// to clean up (killed, or under Wine ended by SIGTERM, which no Windows program sees).
void removeFoldersLeftBehind() {
    // The error_code overloads keep a missing temporary folder from throwing: the listing then
    // starts at its end and nothing is removed.
    std::error_code error;
    std::size_t removed = 0;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(error), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0) {
            continue;
        }
        const std::string rest = name.substr(std::string(kFolderPrefix).size());
        long owner = 0;
        // Parses the process id right after the prefix: "nerolt-validate-4242-17-99" gives 4242,
        // with `end` at the '-' that follows.
        const auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), owner);
        // Skips a name whose id does not parse, one that ends right after the id, one with no '-'
        // after it, and one whose process still runs. The end check comes first, so `*end` is read
        // only inside the name.
        if (failure != std::errc() || end == rest.data() + rest.size() || *end != '-' ||
            processIsRunning(owner)) {
            continue;
        }
        std::error_code ignored;
        // Errors are ignored. A folder counts as removed only when remove_all deleted at least one
        // entry.
        removed += fs::remove_all(entry.path(), ignored) > 0 ? 1u : 0u;
    }
    if (removed > 0) {
        std::cout << "Nerolt: removed " << removed
                  << (removed == 1 ? " temporary folder" : " temporary folders")
                  << " that a validation ended from outside had left behind\n";
    }
}

// `text` with every run of digits as "#": failures that differ only in numbers are the same.
std::string withoutNumbers(const std::string& text) {
    // For example, "time point 12 after 300 ms" becomes "time point # after # ms".
    std::string shape;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        // A digit that follows a '#' adds nothing, so a whole run of digits leaves a single '#'.
        if (!digit || shape.empty() || shape.back() != '#') {
            shape += digit ? '#' : c;
        }
    }
    return shape;
}

// What validateIn needs; validatePlugin fills it, with both paths made absolute because the
// children run in the private folder.
struct ValidationRequest {
    std::string host;
    std::string plugin;
    std::vector<ValidatorScenario> scenarios;
    // Holds only the options whose values differ from the host's defaults.
    std::vector<std::string> hostOptions;   // given to every scenario: --hook-timeout, ...
    int scenarioSeconds = kScenarioSeconds; // then the validator ends the scenario itself
};

// Runs each scenario in a child process of the host, with the private folder as its working
// directory. It prints one PASS, FAIL or NOT RUN line per scenario, then a summary. Only a run in
// which every scenario passed returns kExitPlayed, so a scenario that was not run also fails the
// validation.
int validateIn(const fs::path& folder, const ValidationRequest& request) {
    std::string reason;
    // When the platform can count the heap, every scenario's command gets --check-heap.
    const bool checkHeap = canTakeHeapCensus(reason);
    const std::vector<ValidatorScenario>& list = request.scenarios;
    std::cout << "Nerolt: validating " << request.plugin << " in "
              << (list.size() == 1 ? "1 scenario" : std::to_string(list.size()) + " scenarios")
              << ", each in a process of its own" << (checkHeap ? ", the heap checked in each" : "")
              << '\n';

    // Every scenario that saves uses this same path inside the folder.
    const fs::path saved = folder / "saved.roi";
    std::size_t passed = 0;
    std::vector<std::string> warningsSaid;
    std::size_t notRun = 0;
    // The first scenario that failed so, by its problem (its numbers aside: a time point, a
    // duration) and fix: a later one refers to it.
    std::map<std::pair<std::string, std::string>, std::string> seen;
    std::string hungIn; // the scenario whose call did not return
    for (const ValidatorScenario& scenario : list) {
        // After a hang or a stop request, each remaining scenario is counted as not run and no
        // child is started for it.
        if (!hungIn.empty() || stopRequested()) {
            ++notRun;
            std::cout << "  NOT RUN  " << scenario.name << '\n';
            continue;
        }
        // The private folder serves as both the plug-ins path and the target folder, so nothing
        // the plug-in writes lands outside it.
        std::vector<std::string> arguments = {request.plugin,  "--raw-html",      "--plugins-path",
                                              folder.string(), "--target-folder", folder.string()};
        arguments.insert(arguments.end(), kRois.begin(), kRois.end());
        arguments.insert(arguments.end(), scenario.options.begin(), scenario.options.end());
        arguments.insert(arguments.end(), request.hostOptions.begin(), request.hostOptions.end());
        if (scenario.saves) {
            arguments.insert(arguments.end(), {"--save-as", saved.string()});
        }
        if (checkHeap) {
            arguments.push_back("--check-heap");
        }
        // Every scenario uses these two file names. Each scenario's messages are read right after
        // its child ends, before the next child starts.
        const fs::path output = folder / "output.txt";
        const fs::path errors = folder / "messages.txt";
        const ChildOutcome outcome =
            runChildProcess(request.host, arguments, folder.string(), output.string(),
                            errors.string(), request.scenarioSeconds);
        // A child ended by a stop request counts as not run rather than failed.
        if (outcome.stopped) {
            ++notRun;
            std::cout << "  NOT RUN  " << scenario.name << " (stopped)\n";
            continue;
        }
        // A pass needs all three: the child started, it did not time out, and it exited with
        // kExitPlayed.
        if (outcome.started && !outcome.timedOut && outcome.exitCode == kExitPlayed) {
            ++passed;
            std::cout << "  PASS  " << scenario.name << '\n';
            // Warnings are printed only under passed scenarios; a failed one shows its finding
            // instead.
            printNewWarnings(readAll(errors), warningsSaid);
            std::cout.flush();
            continue;
        }
        const Finding finding = findingOf(outcome, readAll(errors), request.scenarioSeconds);
        // Built from the same arguments the child got, with folder paths made relative.
        const std::string command = commandOf(arguments, folder.string());
        // Either the validator's own limit or the host's hook timeout counts as a hang, and that
        // skips every later scenario.
        if (outcome.timedOut || outcome.exitCode == kExitHookTimedOut) {
            hungIn = scenario.name;
        }
        // Problems that differ only in numbers share a key when their fix is the same. For
        // example, "stopped at time point 3" and "stopped at time point 7" match, so the second
        // scenario's line names the first instead of repeating the fix.
        const auto [first, isNew] = seen.emplace(
            std::pair(withoutNumbers(finding.problem), finding.fix), std::string(scenario.name));
        if (isNew) {
            std::cout << "  FAIL  " << scenario.name << ": "
                      << (finding.problem.empty() ? "see the command below" : finding.problem)
                      << ". Fix: " << finding.fix << ". Command: " << command << '\n';
        } else {
            std::cout << "  FAIL  " << scenario.name << ": the same failure as " << first->second
                      << ". Command: " << command << '\n';
        }
        std::cout.flush();
    }
    std::cout << "Nerolt: " << passed << " of " << list.size() << " scenarios passed";
    if (notRun > 0) {
        std::cout << "; " << notRun << " not run: "
                  << (stopRequested()
                          ? "the validator was stopped"
                          : "a call did not return in " + hungIn +
                                ", and would keep each of them waiting the same way. Fix it, "
                                "then validate again");
    }
    std::cout << '\n';
    // A validation passes only when the number passed equals the number of scenarios in the list,
    // not merely the number that ran.
    return passed == list.size() ? kExitPlayed : kExitValidationFailed;
}

} // namespace

int validatePlugin(const std::string& hostPath, const CommandLine& line) {
    std::vector<ValidatorScenario> list = scenarios();
    if (line.listScenarios) {
        for (const ValidatorScenario& scenario : list) {
            // Pads each id to 24 columns so the names line up.
            std::cout << scenario.id << std::string(24 - std::string(scenario.id).size(), ' ')
                      << scenario.name << '\n';
        }
        return kExitPlayed;
    }
    if (!line.validateScenario.empty()) {
        std::string names;
        std::vector<ValidatorScenario> named;
        for (const ValidatorScenario& scenario : list) {
            // An exact id match. The loop still goes through every scenario to collect all ids for
            // the error message.
            if (scenario.id == line.validateScenario) {
                named.push_back(scenario);
            }
            names += (names.empty() ? "" : ", ") + std::string(scenario.id);
        }
        list = std::move(named);
        if (list.empty()) {
            std::cerr << "Nerolt: error: --scenario: no scenario is named \""
                      << line.validateScenario << "\"; the scenarios are " << names
                      << " (Nerolt --validate --list-scenarios)\n";
            return kExitBadInput;
        }
    }

    ValidationRequest request;
    // The running executable's own path is preferred; `hostPath` is used only when that path is
    // empty.
    request.host = thisExecutablePath();
    if (request.host.empty()) {
        request.host = hostPath;
    }
    request.scenarios = std::move(list);
    const Scenario& given = line.scenario;
    // Keeps the scenario's limit 60 s above the hook timeout. For example, --hook-timeout 90 gives
    // 150 s, while 30 leaves the limit at 120 s.
    if (given.hookTimeoutSeconds > kScenarioSeconds - 60) {
        request.scenarioSeconds = given.hookTimeoutSeconds + 60;
    }
    // Only values that differ from the defaults are passed on, so each printed command carries
    // just the options the user changed.
    if (given.hookTimeoutSeconds != kDefaultHookTimeoutSeconds) {
        request.hostOptions.insert(request.hostOptions.end(),
                                   {"--hook-timeout", std::to_string(given.hookTimeoutSeconds)});
    }
    if (given.stepBudgetMilliseconds != kDefaultStepBudgetMilliseconds) {
        request.hostOptions.insert(request.hostOptions.end(),
                                   {"--step-budget", std::to_string(given.stepBudgetMilliseconds)});
    }
    surviveClosedOutput(); // the private folder is removed even when the report's reader quits
    std::error_code error;
    // The scenarios run in the private folder: the paths given must not depend on where.
    request.plugin = fs::absolute(given.pluginPath, error).string();
    request.host = fs::absolute(request.host, error).string();
    // A stop (Ctrl-C, an end request, the console closed) ends the running scenario and lets the
    // validator remove its folder before it ends.
    stopOnRequest();
    // Clears folders left by earlier validations whose process has gone, before this validation
    // makes its own.
    removeFoldersLeftBehind();
    fs::path folder;
    try {
        folder = makePrivateFolder();
    } catch (const fs::filesystem_error& failure) {
        std::cerr << "Nerolt: error: --validate: no private temporary folder: " << failure.what()
                  << '\n';
        return kExitHostFailed;
    }
    // Starts as kExitHostFailed, so an exception thrown by validateIn still reports a failure.
    int status = kExitHostFailed;
    try {
        status = validateIn(folder, request);
    } catch (const std::exception& failure) {
        std::cerr << "Nerolt: error: --validate failed: " << failure.what() << '\n';
    }
    // The folder is removed whatever validateIn returned. The error_code overload clears `error`
    // when it succeeds, so only a failed removal reaches the check below.
    fs::remove_all(folder, error);
    std::cout.flush();
    if (error) {
        std::cerr << "Nerolt: error: --validate could not remove its temporary folder " << folder
                  << ": " << error.message() << '\n';
        // finishStopping is called on both return paths, after the folder has been dealt with.
        finishStopping();
        return kExitHostFailed;
    }
    finishStopping();
    return status;
}
