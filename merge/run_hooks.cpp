// run_hooks.cpp - the run hooks: at the end of a completed run, merge every ROI into one file.
//
// The host calls executePreRun when a run starts, executePreStep and executePostStep around each
// time point, and executePostRun when the run ends. Only the first and the last do work:
//   executePreRun   greets the user and, when the run is already complete, merges at once;
//   executePostRun  gathers the voxels of all ROIs into one list (ROI 0 first, each ROI's voxels
//                   in the host's order; a voxel in two ROIs appears twice), asks for a file name
//                   in the host's save dialog and writes the merged ROI as a ".roi" file.
// Every hook returns true: the user learns outcomes from the host's log, not from the result.
#include "../plugin/hook_guard.h"
#include "../plugin/host_calls.h"
#include "../plugin/pelmora_plugin.h"
#include "log_line_text.h"
#include "roi_block_bounds.h"
#include "roi_file_header.h"
#include "run_log_lines.h"

#include <cstdio>
#include <stdexcept>

using pelmora::logText;

namespace {

// The host fills text buffers without being told their size, so it is part of the contract.
// Each buffer is zeroed before the host fills it and terminated at its last byte afterwards: a
// host that forgets the terminating zero cannot make the plug-in read past the buffer.
template <std::size_t Size>
struct HostTextBuffer {
    char text[Size] = {};

    char* forHost() { return text; }
    char* received() {
        text[Size - 1] = '\0';
        return text;
    }
};

// The saved-file line holds the file name as log text (log_line_text.h), which is at most
// kLongestEntityLength times as long as the longest name the file-name buffer can carry. Sized
// for that, the line always holds the whole name (its format holds "%s" where the name goes).
constexpr std::size_t kEscapedNameBufferSize =
    (static_cast<std::size_t>(kHostTextBufferSize) - 1) * pelmora::kLongestEntityLength + 1;
constexpr std::size_t kSavedLineBufferSize =
    kEscapedNameBufferSize + sizeof pelmora::kFileNotSavedLine - sizeof "%s";

// Values of the ".roi" header for a merged ROI: format version 5, the voxels saved, one list.
constexpr int kRoiFileVersion = 5;
constexpr int kSaveVoxelsInROIs = 1;
constexpr int kSaveSortedVoxelList = 0;
constexpr int kSaveROIMaxPSC = 0;
constexpr int kNrOfTCPlots = 1;

// The line that says why a file was not saved, in the user's terms; null when only the system's
// own words can tell.
const char* reasonLine(pelmora::SaveFailureReason reason) {
    using pelmora::SaveFailureReason;
    switch (reason) {
    case SaveFailureReason::folderMissing:
        return pelmora::kFolderMissingLine;
    case SaveFailureReason::noPermission:
        return pelmora::kNoPermissionLine;
    case SaveFailureReason::diskFull:
        return pelmora::kDiskFullLine;
    case SaveFailureReason::folderHasThatName:
        return pelmora::kFolderHasThatNameLine;
    case SaveFailureReason::folderIsAFile:
        return pelmora::kFolderIsAFileLine;
    case SaveFailureReason::readOnlyOrInUse:
        return pelmora::kReadOnlyOrInUseLine;
    case SaveFailureReason::fileInUse:
        return pelmora::kFileInUseLine;
    case SaveFailureReason::mayNotReplace:
    case SaveFailureReason::replaceRefused:
        return pelmora::kMayNotReplaceLine;
    case SaveFailureReason::fileBeingDeleted:
        return pelmora::kFileBeingDeletedLine;
    case SaveFailureReason::permissionsNotKept:
        return pelmora::kPermissionsNotKeptLine;
    case SaveFailureReason::deviceName:
        return pelmora::kDeviceNameLine;
    case SaveFailureReason::driveMissing:
        return pelmora::kDriveMissingLine;
    case SaveFailureReason::pathTooLong:
        return pelmora::kPathTooLongLine;
    case SaveFailureReason::other:
        break;
    }
    return nullptr;
}

// The line after "File not saved": why.
void logWhyNotSaved(const pelmora::SaveFailure& failure) {
    if (const char* line = reasonLine(failure.reason)) {
        logText(line);
        return;
    }
    const bool systemSaidWhy = failure.systemMessage[0] != '\0';
    char message[kHostTextBufferSize];
    std::snprintf(message, sizeof message, pelmora::kSystemReasonLine,
                  systemSaidWhy ? failure.systemMessage : pelmora::kUnknownErrorText);
    logText(message);
}

// Whether the merged list can be written: every bound of its block must fit the file's 32-bit
// numbers. Checked before the save dialog, so that the user is not asked for a name that cannot
// be saved; the box was taken while the voxels were gathered.
bool boundsFitTheFile(const pelmora::VoxelBox& box) {
    try {
        pelmora::boundsOf(box);
        return true;
    } catch (const std::out_of_range&) {
        return false;
    }
}

bool runIsComplete() {
    const int expected = PELMORA_HOST(tGetExpectedNrOfTimePoints)();
    const int current = PELMORA_HOST(tGetCurrentTimePoint)();
    return expected == current;
}

// The voxels gathered between two appends to the merged list: small enough to stay in the
// processor's cache, so that their box is taken there, and large enough that each append's fixed
// cost vanishes.
constexpr int kGatheringBatch = 1024;

// Appends the voxels of every ROI to list `index` of `lists`. The host is asked for the counts
// anew at every test of the loops, as they may change while the plug-in gathers.
void gatherVoxelsOfAllRois(pelmora::BoxedVoxelLists& lists, std::size_t index) {
    // The services are taken from the table once: it cannot change while a hook runs.
    GetNrOfROIsService& nrOfROIs = PELMORA_HOST(tGetNrOfROIs);
    GetNrOfVoxelsOfROIService& nrOfVoxelsOfROI = PELMORA_HOST(tGetNrOfVoxelsOfROI);
    GetCoordsOfVoxelOfROIService& coordsOfVoxelOfROI = PELMORA_HOST(tGetCoordsOfVoxelOfROI);

    // The host writes the coordinates straight into the batch's next voxel, which starts as
    // {1.0, 0, 0, 0}: a host that writes nothing leaves a voxel at 0, 0, 0, not the one before.
    RoiVoxel batch[kGatheringBatch];
    RoiVoxel* next = batch;
    for (int roi = 0; roi < nrOfROIs(); ++roi) {
        for (int voxel = 0; voxel < nrOfVoxelsOfROI(roi); ++voxel) {
            *next = RoiVoxel{1.0f, 0, 0, 0};
            coordsOfVoxelOfROI(roi, voxel, &next->x, &next->y, &next->z);
            if (++next == batch + kGatheringBatch) {
                lists.append(index, batch, next);
                next = batch;
            }
        }
    }
    lists.append(index, batch, next);
}

} // namespace

bool PelmoraPlugin::executePreRun() {
    return pelmora::guardHook([this] {
        logText(pelmora::kBannerLine);

        HostTextBuffer<kPluginsPathBufferSize> pluginsPath;
        PELMORA_HOST(tGetPluginsPath)(pluginsPath.forHost());
        char message[kHostTextBufferSize];
        std::snprintf(message, sizeof message, pelmora::kPluginsPathLine, pluginsPath.received());
        logText(message);

        // Started on a run that is already complete: there will be no time steps, so do the
        // end-of-run work now. (The host may still call executePostRun when it ends the run.)
        if (runIsComplete()) {
            executePreStep();
            executePostRun();
        }
    });
}

bool PelmoraPlugin::executePreStep() {
    return true;
}

bool PelmoraPlugin::executePostStep() {
    return true;
}

bool PelmoraPlugin::executePostRun() {
    return pelmora::guardHook([this] {
        if (!runIsComplete()) {
            logText(pelmora::kAbortedLine);
            return;
        }

        // From the first completed run on, the object holds exactly one list.
        roiVoxelLists.resize(1);

        if (!(PELMORA_HOST(tGetNrOfROIs)() > 1)) {
            logText(pelmora::kNotEnoughRoisLine);
            return;
        }

        // Each gathering starts afresh, so the file holds the ROIs as they are now, also when
        // the plug-in already merged this run from executePreRun.
        roiVoxelLists.clear(0);
        gatherVoxelsOfAllRois(roiVoxelLists, 0);
        if (roiVoxelLists.lists()[0].empty()) {
            logText(pelmora::kNoVoxelsLine);
            return;
        }
        if (!boundsFitTheFile(roiVoxelLists.boxOf(0))) {
            logText(pelmora::kVoxelOutOfRangeLine);
            logText(pelmora::kVoxelOutOfRangeAdviceLine);
            return;
        }

        const RoiFileHeader header(kRoiFileVersion, kSaveVoxelsInROIs, kSaveSortedVoxelList,
                                   kSaveROIMaxPSC, kNrOfTCPlots);
        HostTextBuffer<kHostTextBufferSize> startFolder;
        PELMORA_HOST(tGetTargetFolder)(startFolder.forHost());
        HostTextBuffer<kHostTextBufferSize> fileName;
        GetSaveFileNameService& showSaveDialog = PELMORA_HOST(tGetSaveFileName);
        showSaveDialog("Save ROI file", startFolder.received(), "Region of Interest Files (*.roi)",
                       fileName.forHost());
        const char* chosenName = fileName.received();

        logText(pelmora::kBeforeSaveLine);
        if (chosenName[0] != '\0') {
            // The writer works on its own copy of the lists, which carries their boxes.
            pelmora::SaveFailure failure;
            const bool saved = header.writeBoxedRoiFile(roiVoxelLists, chosenName, &failure);
            char nameAsText[kEscapedNameBufferSize];
            pelmora::escapeLogText(chosenName, nameAsText, sizeof nameAsText);
            char message[kSavedLineBufferSize];
            std::snprintf(message, sizeof message,
                          saved ? pelmora::kFileSavedLine : pelmora::kFileNotSavedLine, nameAsText);
            logText(message);
            if (!saved) {
                logWhyNotSaved(failure);
            }
        }
        logText(pelmora::kAfterSaveLine);
        logText(pelmora::kCompletedLine);
    });
}
