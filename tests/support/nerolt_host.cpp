// nerolt_host.cpp - where the built host and plug-in are, and how a run's output is read.
#include "nerolt_host.h"

#include "process_runner.h"

#include <sstream>

namespace {
// Set by the build: the folder of the executables, the plug-in library, the executable suffix.
const std::string kBinaryFolder = NEROLT_BINARY_FOLDER;
const std::string kPluginLibrary = PELMORA_PLUGIN_LIBRARY;
const std::string kExecutableSuffix = NEROLT_EXECUTABLE_SUFFIX;

// An empty variant means the default build straight in the binary folder. Any other variant lives
// under host-variants/<variant>/, where only "renamed" names its executable Stranger. For example,
// "without-version" gives <folder>/host-variants/without-version/Nerolt plus the suffix.
std::string hostExecutable(const std::string& variant) {
    if (variant.empty()) {
        return kBinaryFolder + "/Nerolt" + kExecutableSuffix;
    }
    const std::string name = variant == "renamed" ? "Stranger" : "Nerolt";
    return kBinaryFolder + "/host-variants/" + variant + "/" + name + kExecutableSuffix;
}

// Standard output and error are text streams on Windows: their lines end in CR LF there.
std::string withLineFeeds(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a CR only when an LF follows it, so a lone or final CR stays. For example,
        // "a\r\nb\r" becomes "a\nb\r".
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            result += text[i];
        }
    }
    return result;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline drops each LF. A last line without an LF still counts, and text ending in an LF
    // gives no empty last line.
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> hostArguments(const std::string& library,
                                       const std::vector<std::string>& arguments) {
    // Every plug-in run gets the library and --raw-html ahead of the test's own arguments.
    // runNeroltCommand skips this.
    std::vector<std::string> all = {library, "--raw-html"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

HostRun hostRunOf(const ProcessResult& process) {
    // The log is split into lines, while messages stays one string for substring searches.
    return {process.exitCode, linesOf(withLineFeeds(process.standardOutput)),
            withLineFeeds(process.standardError)};
}

HostRun runHost(const std::string& variant, const std::string& library,
                const std::vector<std::string>& arguments, long fileSizeLimit) {
    return hostRunOf(runProcess(nativePath(hostExecutable(variant)),
                                hostArguments(library, arguments), fileSizeLimit));
}
} // namespace

int HostRun::dialogsShown() const {
    int count = 0;
    // Resumes one character past each hit, so it counts every occurrence. The result is zero when
    // the phrase never appears.
    for (std::size_t at = messages.find("save dialog"); at != std::string::npos;
         at = messages.find("save dialog", at + 1)) {
        ++count;
    }
    return count;
}

std::string pluginLibraryPath() {
    return nativePath(kPluginLibrary);
}

HostRun runNerolt(const std::vector<std::string>& arguments, const std::string& variant,
                  long fileSizeLimit) {
    return runHost(variant, pluginLibraryPath(), arguments, fileSizeLimit);
}

HostRun runNeroltWithLibrary(const std::string& library,
                             const std::vector<std::string>& arguments) {
    // The given library also goes through nativePath, and no file size limit applies.
    return runHost("", nativePath(library), arguments, 0);
}

HostRun runNeroltCommand(const std::vector<std::string>& arguments) {
    // Adds neither library nor --raw-html, and sets no file size limit.
    return hostRunOf(runProcess(nativePath(hostExecutable("")), arguments));
}

#if defined(_WIN32)
// The same executable and arguments as runNerolt with the default variant, but the test does not
// wait for it.
StartedHost::StartedHost(const std::vector<std::string>& arguments)
    : process_(nativePath(hostExecutable("")), hostArguments(pluginLibraryPath(), arguments)) {}

// Waits through StartedProcess::finish, then converts the output as the other runs do.
HostRun StartedHost::finish() {
    return hostRunOf(process_.finish());
}
#endif
