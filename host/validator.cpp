// validator.cpp - the validator's scenarios, and reading each one's outcome.
#include "validator.h"

#include "exit_status.h"
#include "platform/child_process.h"
#include "platform/heap_census.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Longer than any sound scenario takes, even under an emulator.
constexpr int kScenarioSeconds = 120;

struct ValidatorScenario {
    const char* name;
    std::vector<std::string> options;
    bool saves; // answers the save dialog with a file in the private folder
};

// The ROIs of every scenario: a box, an ROI without voxels and a box in two planes.
const std::vector<std::string> kRois = {"--roi-box", "0:1,0:1,0", "--empty-roi", "--roi-box",
                                        "3:5,2:3,1:2"};

std::vector<ValidatorScenario> scenarios() {
    std::vector<ValidatorScenario> list = {
        {"a complete run", {"--time-points", "5"}, true},
        {"an already complete run", {"--completed"}, true},
        {"an aborted run", {"--time-points", "10", "--stop-at", "4"}, true},
        {"two objects in turn", {"--objects", "2", "--in-turn"}, true},
        {"two objects at once", {"--objects", "2"}, true},
        {"several runs per object", {"--runs", "3"}, true},
        {"a cancelled save dialog", {"--cancel"}, false},
        {"a negative ROI count", {"--nr-of-rois-answers", "-1"}, true},
        {"negative voxel counts", {"--nr-of-voxels-answers", "-7"}, true},
        {"an ROI count far beyond the ROIs held", {"--nr-of-rois-answers", "100000"}, true},
        {"text buffers without a terminating zero", {"--unterminated-buffers"}, true},
    };
#if defined(__i386__) || defined(_M_IX86)
    list.push_back({"a stack aligned to 4 bytes only", {"--stack-offset", "4"}, true});
#endif
    return list;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first of the host's lines on standard error that holds the first of `markers` found,
// without "Nerolt: ".
std::string lineWith(const std::string& messages, std::initializer_list<const char*> markers) {
    for (const char* marker : markers) {
        std::istringstream lines(messages);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.find(marker) != std::string::npos) {
                return line.rfind("Nerolt: ", 0) == 0 ? line.substr(8) : line;
            }
        }
    }
    return "";
}

struct Finding {
    std::string problem;
    std::string fix;
};

Finding contractFinding(const std::string& messages) {
    const std::string problem = lineWith(messages, {"contract violation: "});
    if (problem.find("laid out") != std::string::npos) {
        return {problem, "derive the plug-in class from NeroltPluginInterface of the contract "
                         "header and override its operations; do not declare your own base"};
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
    return {problem, "keep the rule the message names (see the contract header)"};
}

// What went wrong, read from the exit status and the host's own messages, and how to fix it.
Finding findingOf(const ChildOutcome& outcome, const std::string& messages) {
    if (!outcome.started) {
        return {"the stand-in host could not be started again", "run the validator again"};
    }
    if (outcome.timedOut) {
        return {"the scenario did not end within " + std::to_string(kScenarioSeconds) + " s",
                "every hook must return promptly: no waiting for input, no endless loop"};
    }
    switch (outcome.exitCode) {
    case kExitPluginUnusable: {
        const std::string problem = lineWith(messages, {"error: ", "initPlugin "});
        if (problem.find("cannot load the plug-in") != std::string::npos) {
            return {problem, "build the library as the message says, then validate it again"};
        }
        if (problem.find("exports no createPlugin") != std::string::npos) {
            return {problem, "define createPlugin exactly as nerolt_plugin_exports.h declares it "
                             "(NEROLT_PLUGIN_EXPORT, NEROLT_PLUGIN_CALL), in a file that "
                             "includes that header"};
        }
        return {problem, "createPlugin must return a new object, and initPlugin must ask "
                         "tGetVersionOfNerolt and return true for version 3.0.0 or later"};
    }
    case kExitContractBroken:
        return contractFinding(messages);
    case kExitPluginCrashed:
        return {lineWith(messages, {"crashed the host"}),
                "map the offset to a line (addr2line -e MODULE OFFSET on Linux; on Windows add "
                "the image base that objdump -p shows) and check the pointers, buffers and "
                "counts used there: the host's counts may be negative or huge, and its text "
                "may fill a buffer to the last byte"};
    case kExitHookEndedHost:
        return {lineWith(messages, {"ended the host"}),
                "catch every exception inside each hook (std::bad_alloc included) and report it "
                "with tLogText; never call abort, exit or std::terminate"};
    case kExitServiceNotOffered:
        return {lineWith(messages, {"stand-in host does not"}),
                "this stand-in host cannot play that path: test it in the real host"};
    case kExitHostFailed:
        return {lineWith(messages, {"stand-in host"}),
                "the stand-in host's own failure, not the plug-in's: run the scenario again"};
    default:
        break;
    }
    if (outcome.signalNumber != 0) {
        return {"the host was ended by signal " + std::to_string(outcome.signalNumber),
                "run the scenario's command alone under a debugger"};
    }
    const std::string error = lineWith(messages, {"error: "});
    return {error.empty() ? "the host ended with status " + std::to_string(outcome.exitCode)
                          : error,
            "run the scenario's command alone and read the host's messages"};
}

// The host's warnings (which fail nothing) not yet said in an earlier scenario, each on a line of
// its own under the scenario's.
void printNewWarnings(const std::string& messages, std::vector<std::string>& said) {
    std::istringstream lines(messages);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t at = line.find("warning: ");
        if (at == std::string::npos) {
            continue;
        }
        line = line.substr(at);
        if (std::find(said.begin(), said.end(), line) == said.end()) {
            said.push_back(line);
            std::cout << "        " << line << '\n';
        }
    }
}

// The scenario's command, to run it alone: the private folder, gone by then, becomes ".".
std::string commandOf(const std::vector<std::string>& arguments, const std::string& folder) {
    std::string text = "Nerolt";
    for (std::string argument : arguments) {
        if (argument.rfind(folder, 0) == 0) {
            argument = "." + argument.substr(folder.size());
        }
        text += " " + argument;
    }
    return text;
}

// A new folder under the system's temporary folder, for this validation alone.
fs::path makePrivateFolder() {
    std::random_device random;
    const fs::path folder =
        fs::temp_directory_path() /
        ("nerolt-validate-" + std::to_string(random()) + "-" + std::to_string(random()));
    fs::create_directory(folder);
    return folder;
}

int validateIn(const fs::path& folder, const std::string& host, const std::string& plugin) {
    std::string reason;
    const bool checkHeap = canTakeHeapCensus(reason);
    const std::vector<ValidatorScenario> list = scenarios();
    std::cout << "Nerolt: validating " << plugin << " in " << list.size()
              << " scenarios, each in a process of its own"
              << (checkHeap ? ", the heap checked in each" : "") << '\n';

    const fs::path saved = folder / "saved.roi";
    std::size_t passed = 0;
    std::vector<std::string> warningsSaid;
    for (const ValidatorScenario& scenario : list) {
        std::vector<std::string> arguments = {plugin,          "--raw-html",      "--plugins-path",
                                              folder.string(), "--target-folder", folder.string()};
        arguments.insert(arguments.end(), kRois.begin(), kRois.end());
        arguments.insert(arguments.end(), scenario.options.begin(), scenario.options.end());
        if (scenario.saves) {
            arguments.insert(arguments.end(), {"--save-as", saved.string()});
        }
        if (checkHeap) {
            arguments.push_back("--check-heap");
        }
        const fs::path output = folder / "output.txt";
        const fs::path errors = folder / "messages.txt";
        const ChildOutcome outcome = runChildProcess(
            host, arguments, folder.string(), output.string(), errors.string(), kScenarioSeconds);
        if (outcome.started && !outcome.timedOut && outcome.exitCode == kExitPlayed) {
            ++passed;
            std::cout << "  PASS  " << scenario.name << '\n';
            printNewWarnings(readAll(errors), warningsSaid);
        } else {
            const Finding finding = findingOf(outcome, readAll(errors));
            std::cout << "  FAIL  " << scenario.name << ": "
                      << (finding.problem.empty() ? "see the command below" : finding.problem)
                      << ". Fix: " << finding.fix
                      << ". Command: " << commandOf(arguments, folder.string()) << '\n';
        }
        std::cout.flush();
    }
    std::cout << "Nerolt: " << passed << " of " << list.size() << " scenarios passed\n";
    return passed == list.size() ? kExitPlayed : kExitValidationFailed;
}

} // namespace

int validatePlugin(const std::string& hostPath, const std::string& pluginPath) {
    std::string host = thisExecutablePath();
    if (host.empty()) {
        host = hostPath;
    }
    surviveClosedOutput(); // the private folder is removed even when the report's reader quits
    std::error_code error;
    // The scenarios run in the private folder: the paths given must not depend on where.
    const std::string plugin = fs::absolute(pluginPath, error).string();
    host = fs::absolute(host, error).string();
    fs::path folder;
    try {
        folder = makePrivateFolder();
    } catch (const fs::filesystem_error& failure) {
        std::cerr << "Nerolt: error: --validate: no private temporary folder: " << failure.what()
                  << '\n';
        return kExitHostFailed;
    }
    int status = kExitHostFailed;
    try {
        status = validateIn(folder, host, plugin);
    } catch (const std::exception& failure) {
        std::cerr << "Nerolt: error: --validate failed: " << failure.what() << '\n';
    }
    fs::remove_all(folder, error);
    if (error) {
        std::cerr << "Nerolt: error: --validate could not remove its temporary folder " << folder
                  << ": " << error.message() << '\n';
        return kExitHostFailed;
    }
    return status;
}
