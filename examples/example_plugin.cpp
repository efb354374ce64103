// example_plugin.cpp - the least a Nerolt plug-in needs, in one file.
//
// It logs a banner when a run starts, every fifth time point while the run goes on, and each
// ROI's number of voxels when the run ends. Build and run it as docs/writing-a-plugin.md shows.
// Nothing in it can throw (C calls, snprintf, new with std::nothrow), so no exception can leave
// a hook; code that can throw must catch everything inside each hook.
#include "nerolt_host_services.h"
#include "nerolt_plugin_exports.h"
#include "nerolt_plugin_interface.h"

#include <cstdio>
#include <new>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// The host's services this plug-in calls, found by initPlugin. Null until then, or when the
// host lacks one. Shared by every object of the library.
struct HostServices {
    GetVersionOfNeroltService* getVersion = nullptr;
    LogTextService* logText = nullptr;
    GetPluginsPathService* getPluginsPath = nullptr;
    GetCurrentTimePointService* getCurrentTimePoint = nullptr;
    GetExpectedNrOfTimePointsService* getExpectedNrOfTimePoints = nullptr;
    GetNrOfROIsService* getNrOfROIs = nullptr;
    GetNrOfVoxelsOfROIService* getNrOfVoxelsOfROI = nullptr;
} host;

// Finds one service in the running host executable; false when the host lacks it.
template <typename Service>
bool findHostService(Service*& service, const char* name) {
#if defined(_WIN32)
    HMODULE module = GetModuleHandleA("Nerolt.exe");
    // Through void (*)(), the function type that converts to any other without a warning.
    auto* address =
        module != nullptr ? reinterpret_cast<void (*)()>(GetProcAddress(module, name)) : nullptr;
#else
    void* module = dlopen(nullptr, RTLD_LAZY); // the running program: the stand-in host
    void* address = module != nullptr ? dlsym(module, name) : nullptr;
    if (module != nullptr) {
        dlclose(module); // the addresses stay valid: the program stays loaded
    }
#endif
    service = reinterpret_cast<Service*>(address);
    return service != nullptr;
}

// A run may show this many ROIs at most: a host's count is not a promise.
constexpr int kMostRoisShown = 100;

class ExamplePlugin : public NeroltPluginInterface {
public:
    bool initPlugin() override {
        const bool found =
            findHostService(host.getVersion, "tGetVersionOfNerolt") &&
            findHostService(host.logText, "tLogText") &&
            findHostService(host.getPluginsPath, "tGetPluginsPath") &&
            findHostService(host.getCurrentTimePoint, "tGetCurrentTimePoint") &&
            findHostService(host.getExpectedNrOfTimePoints, "tGetExpectedNrOfTimePoints") &&
            findHostService(host.getNrOfROIs, "tGetNrOfROIs") &&
            findHostService(host.getNrOfVoxelsOfROI, "tGetNrOfVoxelsOfROI");
        if (!found) {
            return false; // not the host this plug-in was written for
        }
        int version[3] = {0, 0, 0}; // major, minor, sub-version
        host.getVersion(&version[0], &version[1], &version[2]);
        return version[0] >= 3; // this plug-in needs a host of version 3 or later
    }

    bool executePreRun() override {
        char folder[512]; // the size the contract gives for the plug-ins path
        host.getPluginsPath(folder);
        folder[sizeof folder - 1] = '\0'; // in case the host did not end the text
        char line[600];
        std::snprintf(line, sizeof line, "Loaded from %s", folder);
        host.logText("<b>Example plug-in</b>: every fifth time point, and the size of each ROI");
        host.logText(line);
        return true;
    }

    bool executePreStep() override { return true; }

    bool executePostStep() override {
        const int timePoint = host.getCurrentTimePoint();
        if (timePoint % 5 == 0) {
            char line[64];
            std::snprintf(line, sizeof line, "Time point %d of %d", timePoint,
                          host.getExpectedNrOfTimePoints());
            host.logText(line);
        }
        return true;
    }

    bool executePostRun() override {
        const int rois = host.getNrOfROIs();
        for (int roi = 0; roi < rois && roi < kMostRoisShown; ++roi) {
            char line[64];
            std::snprintf(line, sizeof line, "ROI %d: %d voxels", roi,
                          host.getNrOfVoxelsOfROI(roi));
            host.logText(line);
        }
        return true;
    }
};

} // namespace

NeroltPluginInterface* NEROLT_PLUGIN_CALL createPlugin() {
    return new (std::nothrow) ExamplePlugin();
}
const char* NEROLT_PLUGIN_CALL getPluginName() {
    return "Example";
}
const char* NEROLT_PLUGIN_CALL getPluginVersion() {
    return "1.0";
}
const char* NEROLT_PLUGIN_CALL getHelpFile() {
    return "ExamplePluginHelp.html";
}
const char* NEROLT_PLUGIN_CALL getPluginDescription() {
    return "Logs every fifth time point of a run and the size of each ROI.<br>";
}
const char* NEROLT_PLUGIN_CALL getAuthor() {
    return "<i>Oskar Lindqvale</i>, Fernhollow Imaging";
}
