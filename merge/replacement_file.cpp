// replacement_file.cpp - the temporary file beside the target, and the one-step replacement.
#include "replacement_file.h"

#include "held_file_retry.h"

namespace pelmora {

namespace {
// Names taken by earlier writers that crashed are skipped; this many in a row means something
// else is wrong with the folder.
constexpr unsigned maximumNameAttempts = 100;

// The longest name of one file that file systems take: 255 bytes on POSIX, 255 UTF-16 units on
// Windows (where the writer's paths are UTF-8: as many bytes are never more units).
constexpr std::size_t longestFileName = 255;

// "<target>.<pid>-<attempt>.tmp", with the target's own name cut short (at a character's start)
// where the whole would be longer than a file system takes: a target whose name is itself close
// to the limit still gets a temporary file beside it.
std::string temporaryPathFor(const std::string& targetPath, unsigned attempt) {
    const std::string suffix =
        '.' + std::to_string(platform::currentProcessId()) + '-' + std::to_string(attempt) + ".tmp";
    // Either separator: '/' on POSIX, '\\' in Windows paths (and a POSIX name holding a '\\'
    // is only cut a little more).
    const std::size_t nameStart = targetPath.find_last_of("/\\") + 1; // 0 when there is none
    std::size_t end = targetPath.size();
    if (end - nameStart + suffix.size() > longestFileName) {
        end = nameStart + longestFileName - suffix.size();
        while (end > nameStart && (static_cast<unsigned char>(targetPath[end]) & 0xC0) == 0x80) {
            --end; // a UTF-8 continuation byte: the character began before
        }
    }
    return targetPath.substr(0, end) + suffix;
}

// Failures that end when another program lets go of the file: one that holds it, or one that
// holds a file being deleted (which goes once it is let go).
bool isHeld(const SaveFailure& failure) {
    return failure.reason == SaveFailureReason::fileInUse ||
           failure.reason == SaveFailureReason::fileBeingDeleted;
}
} // namespace

ReplacementFile::ReplacementFile(const char* path)
    : operations_(platform::fileOperations()), path_(path) {}

ReplacementFile::~ReplacementFile() {
    discard();
}

bool ReplacementFile::create() {
    if (!operations_.resolveLinks(path_.c_str(), targetPath_)) {
        return fail(path_);
    }
    for (unsigned attempt = 0; attempt < maximumNameAttempts; ++attempt) {
        temporaryPath_ = temporaryPathFor(targetPath_, attempt);
        switch (operations_.createNewFile(temporaryPath_.c_str(), targetPath_.c_str(), &file_)) {
        case platform::CreateResult::created:
            isOpen_ = true;
            isTemporaryOnDisk_ = true;
            // Before the first byte is written: the text is never open to more people than the
            // old file was.
            return operations_.adoptPermissions(file_, targetPath_.c_str()) || fail(targetPath_);
        case platform::CreateResult::nameTaken:
            continue;
        case platform::CreateResult::failed:
            return fail(temporaryPath_);
        }
    }
    return fail(temporaryPath_);
}

bool ReplacementFile::write(const char* bytes, std::size_t count) {
    return isOpen_ && (operations_.writeAll(file_, bytes, count) || fail(temporaryPath_));
}

bool ReplacementFile::commit() {
    if (!isOpen_) {
        return false;
    }
    // Synced before the move: without it, a power cut soon after the move can leave the target
    // empty or partly written on disk (the move reaching the disk before the data), which is
    // neither the old file nor the new one. The wait is the price of that promise.
    if (!operations_.syncToDisk(file_)) {
        return fail(temporaryPath_);
    }
    moveStart_ = systemRetryClock().now();
    if (operations_.moveOpenFile != nullptr) {
        platform::MoveResult result = platform::MoveResult::failed;
        retryWhileHeld([&] {
            result = operations_.moveOpenFile(file_, targetPath_.c_str());
            return result == platform::MoveResult::failed ? outcomeOfFailure(targetPath_)
                                                          : TryOutcome::done;
        });
        if (result == platform::MoveResult::failed) {
            return false; // the destructor closes the file, which deletes it
        }
        if (result == platform::MoveResult::moved) {
            isTemporaryOnDisk_ = false;
            isOpen_ = false;
            // The new file is in place, complete and synced: closing only lets go of it.
            operations_.close(file_);
            return operations_.syncFolderOf(targetPath_.c_str()) || fail(targetPath_);
        }
        // Not supported here: closed and moved by name, as below.
    }
    isOpen_ = false;
    if (!operations_.close(file_)) {
        return fail(temporaryPath_);
    }
    const TryOutcome moved = retryWhileHeld([&] {
        return operations_.replaceFile(temporaryPath_.c_str(), targetPath_.c_str())
                   ? TryOutcome::done
                   : outcomeOfFailure(targetPath_);
    });
    if (moved != TryOutcome::done) {
        return false;
    }
    isTemporaryOnDisk_ = false;
    return operations_.syncFolderOf(targetPath_.c_str()) || fail(targetPath_);
}

// Asks why the file service just called failed, before anything else can replace the system's
// record of its error. `path`: the path that service worked on.
bool ReplacementFile::fail(const std::string& path) {
    failure_ = operations_.explainFailure(path.c_str());
    return false;
}

// After a failed step: why, and whether another program holding the file may be the cause, so
// that trying again after a wait may help.
TryOutcome ReplacementFile::outcomeOfFailure(const std::string& path) {
    fail(path);
    const bool mayBeHeld = failure_.reason == SaveFailureReason::replaceRefused &&
                           systemRetryClock().now() - moveStart_ < kRefusalRecheckTime;
    return isHeld(failure_) || mayBeHeld ? TryOutcome::held : TryOutcome::refused;
}

// The temporary file is being thrown away, so a failure to close or remove it changes nothing the
// caller could act on: the result already says the write failed.
void ReplacementFile::discard() {
    if (isOpen_) {
        isOpen_ = false;
        operations_.close(file_);
    }
    if (isTemporaryOnDisk_) {
        isTemporaryOnDisk_ = false;
        // Where the file was marked to go when closed, it is gone already, and this finds
        // nothing. Otherwise a scanner may hold it for a moment: tried again, as the move is.
        retryWhileHeld([&] {
            if (operations_.removeFile(temporaryPath_.c_str())) {
                return TryOutcome::done;
            }
            return isHeld(operations_.explainFailure(temporaryPath_.c_str())) ? TryOutcome::held
                                                                              : TryOutcome::refused;
        });
    }
}

} // namespace pelmora
