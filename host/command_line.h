// command_line.h - the stand-in host's command line.
#pragma once

#include "scenario.h"

#include <stdexcept>
#include <string>
#include <vector>

// A command line the host cannot play: the message says what is wrong and where.
struct CommandLineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A box of voxels, bounds included, as --roi-box gives it.
struct RoiBox {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1, z0 = 0, z1 = -1; // the default box holds no voxel
};

// One source of ROIs, in command-line order: a ".roi" file or a box (an empty box for an ROI
// without voxels). Files are read and boxes filled once the whole command line is known good.
struct RoiSource {
    std::string roiFile;
    RoiBox box;
    std::size_t argument = 0; // for a file: its index among the arguments parsed
};

struct CommandLine {
    bool showHelp = false;
    bool showVersion = false;
    // Play the validator's scenarios against the plug-in instead of one run: all of them, or the
    // one named (validateScenario); or, with listScenarios, only name them.
    bool validate = false;
    std::string validateScenario;
    bool listScenarios = false;
    Scenario scenario; // scenario.rois stays empty: the ROIs are in roiSources
    std::vector<RoiSource> roiSources;
};

// Parses the arguments after the program name; throws CommandLineError for anything unusable.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The voxels of a box, numbered z, then y, then x.
HostRoi filledBox(const RoiBox& box);

// The text of --help.
const char* commandLineHelp();
