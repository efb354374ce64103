// save_failure.h - why a ".roi" file could not be saved, in the terms the user is told.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pelmora {

enum class SaveFailureReason {
    folderMissing,      // the file's folder does not exist
    noPermission,       // the user may not make files in that folder
    diskFull,           // the disk, or the user's share of it, is full
    folderHasThatName,  // the path names a folder, not a file
    folderIsAFile,      // a folder in the path is a file
    readOnlyOrInUse,    // (Windows) the file is read-only, or may not be replaced for a reason
                        // that waiting does not change
    fileInUse,          // (Windows) another program holds the file, and kept it for the whole wait
    mayNotReplace,      // (Windows) the user may write in the folder, but not replace that file
    replaceRefused,     // (Windows) the move was refused although the user may delete the file
                        // and no program was seen holding it: the file system's own rule (Wine:
                        // a folder with the sticky bit), or a holder that let go just before the
                        // check, so it is tried again briefly; told as mayNotReplace
    fileBeingDeleted,   // (Windows) the file is being deleted, and a program holds it still
    permissionsNotKept, // (Windows) the old file's access list could not be read or put on the
                        // new file: saving would have opened it to other people
    deviceName,         // (Windows) the file name belongs to a device (CON, NUL, COM1...)
    driveMissing,       // (Windows) the path's drive does not exist
    pathTooLong,        // (Windows) a name in the path is longer than the system takes
    other,              // none of these: the system's own message says what happened
};

struct SaveFailure {
    SaveFailureReason reason = SaveFailureReason::other;
    // The system's own words for the failure, on one line: what the user reads for `other`.
    // Empty when the system had none.
    char systemMessage[256] = "";

    // Keeps `text` as the system's message, cut short if it does not fit.
    void setSystemMessage(const char* text) {
        const std::size_t length = std::min(std::strlen(text), sizeof systemMessage - 1);
        std::memcpy(systemMessage, text, length);
        systemMessage[length] = '\0';
    }
};

} // namespace pelmora
