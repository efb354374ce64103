// merge_expectations.h - the plug-in's log lines and one small merge with its exact file.
#pragma once

#include <string>
#include <vector>

namespace merge_expectations {

// Kept character for character, <b> tags and <br> ends included, because the log is read as raw
// HTML lines. kCompleted alone has no trailing <br>.
inline const std::string kBanner = "<b>Pelmora Plugin!</b><br>";
inline const std::string kNotEnough = "<b>Not enough ROI's selected!</b><br>";
inline const std::string kNoVoxels = "<b>No voxels in the selected ROIs!</b><br>";
inline const std::string kCompleted = "<b>Plugin completed processing.</b>";

// Memory ran out during a merge: these two lines end the log.
inline const std::string kOutOfMemory = "<b>Out of memory: the merged ROI was not saved.</b><br>";
// Unlike kOutOfMemory, it has no <br>, as the last line of the log.
inline const std::string kOutOfMemoryAdvice =
    "Nerolt is a 32-bit program and has about 2 GB of memory, however much the computer has. "
    "Merge fewer or smaller ROIs at a time, or restart Nerolt to free its memory, then run again.";

// Why a file was not saved: the line after "File not saved: <b>NAME</b>".
inline const std::string kFolderMissing =
    "The folder does not exist. Choose an existing folder, or create it first.";
// Each reason sentence names the problem and then says what to do instead.
inline const std::string kNoPermission =
    "You have no permission to write in that folder. Choose a folder of your own.";
inline const std::string kDiskFull = "The disk is full. Free some space, or save on another disk.";
inline const std::string kFolderHasThatName = "A folder has that name. Choose another file name.";
inline const std::string kFolderIsAFile =
    "A folder in that path is a file. Choose another folder, or rename that file.";
// These are the names Windows reserves for devices. The sentence says they are reserved also with
// an extension, such as NUL.txt.
inline const std::string kDeviceName =
    "That name belongs to a device, not a file (CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, "
    "also with an extension). Choose another file name.";
// Says the old file is unchanged: the replacement was refused.
inline const std::string kMayNotReplace =
    "You may not replace that file: your account may not delete it, and the old file is "
    "unchanged. Choose another file name, or ask the file's owner for the right to replace it.";
// Unlike kFileInUse and kMayNotReplace, it makes no claim that an old file is unchanged.
inline const std::string kReadOnlyOrInUse =
    "The file is read-only or open in another program. Close it there, clear its read-only "
    "setting, or choose another file name.";
// Differs from kReadOnlyOrInUse in stating that the old file is unchanged and in advising to save
// again.
inline const std::string kFileInUse =
    "The file is in use by another program, and the old file is unchanged. Close it there and save "
    "again, or choose another file name.";
inline const std::string kDriveMissing =
    "The drive does not exist. Choose a folder on another drive, or connect the drive first.";
inline const std::string kPathTooLong =
    "The path is too long for the system. Choose a shorter folder or file name.";
// Only a prefix: the system's words follow it on the same line, and with an injected fault that is
// kInjectedFailureMessage.
inline const std::string kSystemReason = "The system gave this reason: "; // then the system's words

// Three ROIs of 2, 0 and 3 voxels as the stand-in host's options...
inline const std::vector<std::string> kRoisOf2And0And3 = {"--roi-box", "10:11,20,5", "--empty-roi",
                                                          "--roi-box", "-3,4:6,-1"};

// ...and the file their merge gives: the five voxels in host order.
inline const std::string kFileOf2And0And3 = "FileVersion:\t5\r\n\r\n"
                                            "SaveVoxelsInROIs:\t1\r\n\r\n"
                                            "SaveSortedVoxelList:\t0\r\n\r\n"
                                            "SaveROIMaxPSC:\t0\r\n\r\n"
                                            "NrOfTCPlots:\t1\r\n\r\n"
                                            "NrOfTCs:\t1\r\n"
                                            "FromSlice:\t3\r\n"
                                            "Left:\t-2\r\n"
                                            "Right:\t13\r\n"
                                            "Top:\t5\r\n"
                                            "Bottom:\t22\r\n"
                                            "NrOfVoxels:\t5\r\n"
                                            "10\t20\t5\t\r\n"
                                            "11\t20\t5\t\r\n"
                                            "-3\t4\t-1\t\r\n"
                                            "-3\t5\t-1\t\r\n"
                                            "-3\t6\t-1\t\r\n";

} // namespace merge_expectations
