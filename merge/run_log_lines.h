// run_log_lines.h - every line the plug-in can write to the host's log, and nowhere else.
//
// The user learns everything from these lines, and the plug-in's help page explains each one, so
// they are kept together here. A line with a variable part is a printf format with one "%s".
// Lines are HTML fragments: <b>...</b> for bold, <br> for a line break.
#pragma once

namespace pelmora {

// When a run starts.
inline constexpr char kBannerLine[] = "<b>Pelmora Plugin!</b><br>";
inline constexpr char kPluginsPathLine[] = "Info - Path to Plugins: %s"; // the plug-ins folder

// When a run ends.
inline constexpr char kAbortedLine[] = "Aborted";
inline constexpr char kNotEnoughRoisLine[] = "<b>Not enough ROI's selected!</b><br>";
inline constexpr char kNoVoxelsLine[] = "<b>No voxels in the selected ROIs!</b><br>";
// A voxel so far out that a bound of the merged block does not fit the file's 32-bit numbers:
// found before the save dialog, which then does not open.
inline constexpr char kVoxelOutOfRangeLine[] =
    "<b>Not saved: a voxel lies beyond the coordinates a .roi file can hold.</b><br>";
inline constexpr char kVoxelOutOfRangeAdviceLine[] =
    "One of the ROIs has a voxel with a coordinate near 2147483647, which is almost always a "
    "fault in how that ROI was made. Check or redraw the ROIs, then run again.";
// The save: an empty line, the outcome (the file name written as text: "&", "<" and ">" as
// "&amp;", "&lt;" and "&gt;", see log_line_text.h), a blank line, then the completion line.
inline constexpr char kBeforeSaveLine[] = "";
inline constexpr char kFileSavedLine[] = "File saved: <b>%s</b>";        // the file name
inline constexpr char kFileNotSavedLine[] = "File not saved: <b>%s</b>"; // the file name
inline constexpr char kAfterSaveLine[] = " ";
inline constexpr char kCompletedLine[] = "<b>Plugin completed processing.</b>";

// Why a file was not saved: the line after kFileNotSavedLine.
inline constexpr char kFolderMissingLine[] =
    "The folder does not exist. Choose an existing folder, or create it first.";
inline constexpr char kNoPermissionLine[] =
    "You have no permission to write in that folder. Choose a folder of your own.";
inline constexpr char kDiskFullLine[] =
    "The disk is full. Free some space, or save on another disk.";
inline constexpr char kFolderHasThatNameLine[] =
    "A folder has that name. Choose another file name.";
inline constexpr char kFolderIsAFileLine[] =
    "A folder in that path is a file. Choose another folder, or rename that file.";
inline constexpr char kReadOnlyOrInUseLine[] =
    "The file is read-only or open in another program. Close it there, clear its read-only "
    "setting, or choose another file name.";
inline constexpr char kFileInUseLine[] =
    "The file is in use by another program, and the old file is unchanged. Close it there and save "
    "again, or choose another file name.";
inline constexpr char kMayNotReplaceLine[] =
    "You may not replace that file: your account may not delete it, and the old file is "
    "unchanged. Choose another file name, or ask the file's owner for the right to replace it.";
inline constexpr char kFileBeingDeletedLine[] =
    "The file is being deleted, but another program still holds it, and the old file is "
    "unchanged. Close it there and save again, or choose another file name.";
inline constexpr char kPermissionsNotKeptLine[] =
    "The file's permissions could not be kept, so the old file is unchanged. Choose another file "
    "name, or ask the file's owner to let you read and change its permissions.";
inline constexpr char kDeviceNameLine[] =
    "That name belongs to a device, not a file (CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, "
    "also with an extension). Choose another file name.";
inline constexpr char kDriveMissingLine[] =
    "The drive does not exist. Choose a folder on another drive, or connect the drive first.";
inline constexpr char kPathTooLongLine[] =
    "The path is too long for the system. Choose a shorter folder or file name.";
// The system's own words, or kUnknownErrorText when it had none.
inline constexpr char kSystemReasonLine[] = "The system gave this reason: %s";

// When something keeps a hook from finishing its work (plugin/hook_guard.h).
// Memory ran out (the list of a very large merge, or its copy for the writer).
inline constexpr char kOutOfMemoryLine[] =
    "<b>Out of memory: the merged ROI was not saved.</b><br>";
inline constexpr char kOutOfMemoryAdviceLine[] =
    "Nerolt is a 32-bit program and has about 2 GB of memory, however much the computer has. "
    "Merge fewer or smaller ROIs at a time, or restart Nerolt to free its memory, then run again.";
inline constexpr char kHostServiceMissingLine[] = "<b>Host service missing: %s</b>"; // its name
inline constexpr char kPluginErrorLine[] = "<b>Plugin error:</b> %s"; // the error's own text
inline constexpr char kUnknownErrorText[] = "an unknown error";       // for an error without a text

} // namespace pelmora
