// main.cpp - Nerolt, the stand-in host: loads a plug-in and plays a run against it.
//
// Run `Nerolt --help` for what it does and how to drive it.
#include "build_version.h"
#include "call_times.h"
#include "call_watchdog.h"
#include "command_line.h"
#include "contract_rules.h"
#include "counted.h"
#include "exit_status.h"
#include "host_ending.h"
#include "host_session.h"
#include "load_failure.h"
#include "log_printer.h"
#include "nerolt_plugin_interface.h"
#include "platform/argument_paths.h"
#include "platform/crash_report.h"
#include "platform/heap_census.h"
#include "platform/memory_limit.h"
#include "platform/plugin_library.h"
#include "platform/terminal.h"
#include "roi_file_reader.h"
#include "session_player.h"
#include "validator.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Reads the ROI files and puts every ROI, from files and boxes, in command-line order. A file is
// opened through its argument's path (`arguments`), which on Windows keeps every character of
// its name.
std::vector<HostRoi> gatherRois(std::vector<RoiSource> sources,
                                const std::vector<std::filesystem::path>& arguments) {
    std::vector<HostRoi> rois;
    for (RoiSource& source : sources) {
        if (source.roiFile.empty()) {
            rois.push_back(filledBox(source.box));
            continue;
        }
        for (HostRoi& roi : readRoiFile(arguments.at(source.argument), source.roiFile)) {
            rois.push_back(std::move(roi));
        }
    }
    return rois;
}

// Loading and unloading run the plug-in's global constructors and destructors and its entry
// routine: they are watched as calls into the plug-in.
struct UnloadWatched {
    void operator()(PluginLibrary* library) const {
        WatchedCall unloading("unloading the plug-in library", "");
        delete library;
    }
};
using WatchedLibrary = std::unique_ptr<PluginLibrary, UnloadWatched>;

WatchedLibrary loadWatched(const std::string& path) {
    WatchedCall loading("loading the plug-in library", "");
    return WatchedLibrary(new PluginLibrary(path));
}

void showMetadata(const PluginLibrary& library) {
    const char* labels[] = {"name", "version", "help file", "description", "author"};
    for (std::size_t i = 0; i < std::size(kPluginMetadataExports); ++i) {
        auto* get = reinterpret_cast<PluginTextFunction*>(library.find(kPluginMetadataExports[i]));
        const char* text = nullptr;
        if (get != nullptr) {
            WatchedCall watched(kPluginMetadataExports[i], "");
            text = get();
        }
        std::cerr << "Nerolt:   " << labels[i] << ": "
                  << (get == nullptr    ? std::string("(not exported)")
                      : text == nullptr ? std::string("(null)")
                                        : renderLogLine(text, false))
                  << '\n';
    }
}

int play(HostSession& session) {
    Scenario& scenario = session.scenario;
    beginLibraryPhase(session, "loading");
    WatchedLibrary library = loadWatched(scenario.pluginPath);
    endLibraryPhase(session);
    if (!library->isLoaded()) {
        std::cerr << "Nerolt: error: cannot load the plug-in " << scenario.pluginPath << ": "
                  << explainLoadFailure(scenario.pluginPath, library->error()) << '\n';
        return kExitPluginUnusable;
    }
    std::cerr << "Nerolt: loaded " << scenario.pluginPath << '\n';
    if (scenario.checkHeap) {
        checkFreesOf(library->handle());
    }
    showMetadata(*library);

    auto* createPlugin = reinterpret_cast<CreatePluginFunction*>(library->find("createPlugin"));
    if (createPlugin == nullptr) {
        std::cerr << "Nerolt: error: "
                  << explainMissingCreatePlugin(
                         scenario.pluginPath,
                         [&library](const char* name) { return library->find(name) != nullptr; })
                  << '\n';
        return kExitPluginUnusable;
    }

    const bool played = playObjects(*createPlugin, session);
    checkStepBudget(session);

    // A library whose threads still run its code stays loaded, and the host ends without running
    // the static destructors those threads might still reach through the services.
    const bool threadsEnded = checkLibraryThreadsEnded(session);
    if (!threadsEnded) {
        library->keepLoaded();
    }
    beginLibraryPhase(session, "unloading");
    library.reset();

    if (session.missingVoxelRequests > 0) {
        std::cerr << "Nerolt: the plug-in asked for "
                  << counted(session.missingVoxelRequests, "voxel")
                  << " that the host's answers claimed but the host does not hold\n";
    }
    printContractViolations();
    const int status = !session.contractViolations.empty() ? kExitContractBroken
                       : played                            ? kExitPlayed
                                                           : kExitPluginUnusable;
    if (!threadsEnded) {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    HostSession& session = hostSession();
    CommandLine line;
    try {
        line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const CommandLineError& error) {
        std::cerr << "Nerolt: error: " << error.what() << "\nTry 'Nerolt --help'.\n";
        return kExitBadInput;
    }
    if (line.showHelp) {
        std::cout << commandLineHelp();
        return kExitPlayed;
    }
    if (line.showVersion) {
        std::cout << hostVersionText();
        return kExitPlayed;
    }
    if (line.validate) {
        return validatePlugin(argv[0], line);
    }
    session.scenario = std::move(line.scenario);
    if (session.scenario.pluginsPath.empty()) {
        session.scenario.pluginsPath = folderOf(session.scenario.pluginPath);
    }

    session.styledLog = !session.scenario.rawHtml && standardOutputIsTerminal();
    if (session.scenario.checkHeap) {
        std::string reason;
        if (!canTakeHeapCensus(reason)) {
            std::cerr << "Nerolt: error: --check-heap: " << reason << '\n';
            return kExitBadInput;
        }
    }
    // The limit comes before the ROIs are filled: they count against it, as the host's own memory.
    if (session.scenario.memoryLimitMiB > 0) {
        std::string reason;
        if (!limitAddressSpace(session.scenario.memoryLimitMiB, reason)) {
            std::cerr << "Nerolt: error: --memory-limit: " << reason << '\n';
            return kExitBadInput;
        }
    }
    try {
        session.useRois(gatherRois(std::move(line.roiSources), argumentPaths(argc, argv)));
    } catch (const RoiFileError& error) {
        std::cerr << "Nerolt: error: " << error.what() << "\nNothing was run.\n";
        return kExitBadInput;
    } catch (const std::bad_alloc&) {
        std::cerr << "Nerolt: error: the stand-in host ran out of memory for its ROIs; nothing was "
                     "run. This is the host's failure, not the plug-in's: give smaller ROIs"
                  << (session.scenario.memoryLimitMiB > 0 ? " or a higher --memory-limit" : "")
                  << ".\n";
        return kExitHostFailed;
    }

    // What the host keeps for the whole session is allocated before any plug-in object exists,
    // so that counting the heap around an object's life sees only what the object left: the
    // buffer for standard output that the C run time would otherwise allocate at the first log
    // line, and the room for the threads the plug-in may start.
    session.pluginThreads.reserve(256);
    static char standardOutputBuffer[BUFSIZ];
    std::setvbuf(stdout, standardOutputBuffer, _IOFBF, sizeof standardOutputBuffer);
    reportCrashes();
    if (!startCallWatchdog(session.scenario.hookTimeoutSeconds)) {
        std::cerr << "Nerolt: error: the stand-in host could not start the thread that watches "
                     "its calls into the plug-in; run it again, or give --hook-timeout 0\n";
        return kExitHostFailed;
    }
    // The first look at the process's threads keeps its list for good: taken once the watchdog's
    // thread exists, so that only threads the plug-in starts are ever new. (On Windows that
    // thread may tell of its start later, during a plug-in call; it is in the list by then.)
    threadsNow();
    // The watchdog's thread ends with the session, before the process does.
    const struct WatchdogStopper {
        ~WatchdogStopper() { stopCallWatchdog(); }
    } stopper;
    try {
        return play(session);
    } catch (const std::exception& error) {
        // Exceptions from the plug-in's calls are handled where they are made: this one is the
        // host's own.
        std::cout.flush();
        std::cerr << "Nerolt: error: the stand-in host failed: " << error.what()
                  << ". This is the host's failure, not the plug-in's.\n";
        return kExitHostFailed;
    }
}
