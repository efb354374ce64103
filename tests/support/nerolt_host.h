// nerolt_host.h - running the stand-in host with the built plug-in, for end-to-end tests.
#pragma once

#include "process_runner.h"

#include <string>
#include <vector>

struct HostRun {
    int exitCode = -1;
    std::vector<std::string> log; // the plug-in's log lines, as raw HTML
    std::string messages;         // the host's own messages (standard error), lines ending in LF

    // How often the host showed its save dialog.
    int dialogsShown() const;
};

// Runs a host build (the default "Nerolt", or a test variant such as "without-version") with
// the built plug-in library and `arguments`, the log printed as raw HTML.
// fileSizeLimit > 0 (POSIX) makes the disk look full beyond that many bytes per file.
HostRun runNerolt(const std::vector<std::string>& arguments, const std::string& variant = "",
                  long fileSizeLimit = 0);

// Runs the default host build with another plug-in library than the built one.
HostRun runNeroltWithLibrary(const std::string& library, const std::vector<std::string>& arguments);

// Runs the default host build with exactly `arguments` (no plug-in or option added).
HostRun runNeroltCommand(const std::vector<std::string>& arguments);

#if defined(_WIN32)
// The default host build with the built plug-in, started to run beside the test.
class StartedHost {
public:
    explicit StartedHost(const std::vector<std::string>& arguments);
    HostRun finish();

private:
    StartedProcess process_;
};
#endif

// The built plug-in library, as the running platform spells its path.
std::string pluginLibraryPath();
