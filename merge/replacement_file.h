// replacement_file.h - a new file that takes the place of the file at a path in one step.
#pragma once

#include "held_file_retry.h"
#include "platform/file_operations.h"
#include "save_failure.h"

#include <cstddef>
#include <string>

namespace pelmora {

// Writes go to a temporary file in the target's own folder (so the final move never crosses file
// systems); commit() then puts it in place of the target at once. Until then the target is left
// exactly as it was. A replacement that is not committed removes its temporary file when it is
// destroyed, whatever made it stop.
//
// What the user set on the file stays: the new file has the old one's permissions, and a
// symbolic link at the path stays a link: the file it leads to is the target, replaced in its own
// folder.
//
// On Windows the temporary file is created so that it goes when it is closed, and is moved into
// place through its own handle: no other program can take hold of it in between, and a save that
// fails or crashes leaves nothing behind. A move (or a removal) that another program's hold on
// the file refuses is tried again for a few seconds (held_file_retry.h).
//
// The temporary file is named "<target>.<process id>-<attempt>.tmp". It is created only if that
// name is free, so two writers never share one; a taken name (left by a writer that crashed) is
// skipped for the next attempt number.
class ReplacementFile {
public:
    explicit ReplacementFile(const char* path);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Finds the target, creates the temporary file beside it and gives it the target's
    // permissions. False when any of this failed.
    bool create();
    // Appends to the temporary file. False when not every byte was written.
    bool write(const char* bytes, std::size_t count);
    // Syncs the temporary file to disk, moves it in place of the target (through its handle where
    // the system can, else closed and by name) and syncs the target's folder, so that the move
    // too survives a power cut. False when any step failed: up
    // to the move, the target is then untouched and the temporary file removed; when only the
    // folder's sync failed, the new file is in place but the disk did not confirm it.
    bool commit();

    // Why the last call that returned false failed.
    const SaveFailure& failure() const { return failure_; }

private:
    bool fail(const std::string& path);
    TryOutcome outcomeOfFailure(const std::string& path);
    void discard();

    const platform::FileOperations& operations_;
    std::string path_;       // as the caller gave it
    std::string targetPath_; // the file that receives the text: path_, or where its links lead
    std::string temporaryPath_;
    Milliseconds moveStart_{0}; // when the first try of the move began
    platform::FileHandle file_ = 0;
    bool isOpen_ = false;
    bool isTemporaryOnDisk_ = false;
    SaveFailure failure_;
};

} // namespace pelmora
