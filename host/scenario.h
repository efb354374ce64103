// scenario.h - what the stand-in host does: its answers to the plug-in and the run it plays.
#pragma once

#include "host_voxel.h"

#include <optional>
#include <string>
#include <vector>

struct HostVersion {
    int major = 3;
    int minor = 0;
    int subVersion = 0;
};

// One answer of the save dialog: a path, or nothing for "cancelled".
using SaveDialogAnswer = std::optional<std::string>;

// How long any call into the plug-in may run before the host gives up on it: several volumes
// of a scan at the shortest repetition times (1 to 3 s).
inline constexpr int kDefaultHookTimeoutSeconds = 10;
// What each step hook may take: with a repetition time of 1 s, the shortest in use, both step
// hooks together take at most 400 ms and leave the rest of the second to the host's own work on
// the volume.
inline constexpr int kDefaultStepBudgetMilliseconds = 200;

struct Scenario {
    std::string pluginPath;

    // The version the host reports; none means tGetVersionOfNerolt writes nothing.
    std::optional<HostVersion> version = HostVersion{};

    // The run: its expected number of time points and the time point where it stops.
    int expectedTimePoints = 5;
    int stopAtTimePoint = 5;
    // The plug-in is started on a run that is already complete (the host then only ends it).
    bool startOnCompletedRun = false;
    // How many runs the host plays, and with how many plug-in objects alive at once (each
    // object plays every run in turn; all share the plug-in library and its host table).
    int runs = 1;
    int objects = 1;
    // Create, run and delete each object before the next one is created, instead.
    bool objectsInTurn = false;
    // Just show the plug-in's metadata and the result of initPlugin; play no run.
    bool infoOnly = false;

    std::string pluginsPath;        // tGetPluginsPath; empty: the plug-in library's folder
    std::string targetFolder = "."; // tGetTargetFolder

    // Answers of the save dialog, one per call, the last one repeated. Empty: ask on the
    // terminal when there is one, otherwise cancel.
    std::vector<SaveDialogAnswer> saveDialogAnswers;

    std::vector<HostRoi> rois;

    // Hostile answers, for testing how a plug-in copes with a misbehaving host. Each list is
    // used one entry per call, its last entry repeated; empty means the truth.
    std::vector<int> nrOfROIsAnswers;
    std::vector<int> nrOfVoxelsAnswers;
    // Fill every text buffer to its last byte without a terminating zero.
    bool unterminatedBuffers = false;
    // Limit the process's address space (MiB, POSIX only) so that allocations fail early.
    long memoryLimitMiB = 0;

    // Enter every call into a plug-in object with the stack pointer this many bytes past a
    // 16-byte boundary (0, 4, 8 or 12; 32-bit x86 only); -1 leaves it as the host's code has it.
    int stackOffset = -1;
    // Count the C run time's heap before each object is created and after it is deleted.
    bool checkHeap = false;
    // Show every call into a plug-in object on standard error.
    bool traceCalls = false;
    // A call into the plug-in that runs this long ends the host (0: no limit).
    int hookTimeoutSeconds = kDefaultHookTimeoutSeconds;
    // executePreStep and executePostStep calls longer than this break the contract (0: none).
    int stepBudgetMilliseconds = kDefaultStepBudgetMilliseconds;

    // Print log lines as the raw HTML the plug-in sent.
    bool rawHtml = false;
};
