// file_faults.cpp - the failing table of file operations.
#include "file_faults.h"

#include "platform/file_operations_for_tests.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace file_faults {

namespace {
using pelmora::platform::FileHandle;
using pelmora::platform::FileOperations;
using pelmora::platform::systemFileOperations;

// The Fault of the living InjectedFault, or null when none is. Each entry of the table below reads
// it, so only one fault is active at a time.
Fault* activeFault = nullptr;

// Counts calls only while a fault targets `operation`, and decides whether this call fails. With
// failingCall 2 and once, call 1 passes, call 2 fails and call 3 passes again. With fromThenOn,
// call 2 and every later call fail. Operations without a path leave the default "", so
// injectedPath is empty for them.
bool failsNow(Operation operation, const char* path = "") {
    if (activeFault == nullptr || activeFault->operation != operation) {
        return false;
    }
    // Pre-increment, so the first call counts as 1, as failingCall is counted.
    const int call = ++activeFault->calls;
    const bool fails = activeFault->persistence == Persistence::once
                           ? call == activeFault->failingCall
                           : call >= activeFault->failingCall;
    if (fails) {
        // Marks the injection for explainFailure below. With fromThenOn, each later failing call
        // overwrites injectedPath with its own path.
        activeFault->injected = true;
        activeFault->injectedPath = path;
    }
    return fails;
}

// What the system's moveOpenFile does before it says "not supported": the file stays when closed.
void keepWhenClosed([[maybe_unused]] FileHandle file) {
#if defined(_WIN32)
    FILE_DISPOSITION_INFO keep{};
    keep.DeleteFile = FALSE;
    // The call's result is ignored: the injected MoveResult is reported whatever happens here.
    SetFileInformationByHandle(reinterpret_cast<HANDLE>(file), FileDispositionInfo, &keep,
                               sizeof keep);
#endif
}

// Each failing operation does what the real one does on failure: it leaves the disk as it was,
// except close, which releases the file even when it reports an error.
const FileOperations faultyOperations{
    [](const char* path, std::string& file) {
        // The fault is checked first, and && stops there, so a failing call never reaches the
        // system and the disk stays as it was.
        return !failsNow(Operation::resolveLinks, path) &&
               systemFileOperations().resolveLinks(path, file);
    },
    [](const char* path, const char* replacedPath, FileHandle* file) {
        // A failing create reports the fault's chosen CreateResult and creates nothing.
        // activeFault is non-null here, because failsNow returned true.
        return failsNow(Operation::create, path)
                   ? activeFault->failedCreate
                   : systemFileOperations().createNewFile(path, replacedPath, file);
    },
    [](FileHandle file, const char* replacedPath) {
        return !failsNow(Operation::adoptPermissions, replacedPath) &&
               systemFileOperations().adoptPermissions(file, replacedPath);
    },
    [](FileHandle file, const char* bytes, std::size_t count) {
        // write and sync take no path, so a fault on them leaves injectedPath empty.
        return !failsNow(Operation::write) && systemFileOperations().writeAll(file, bytes, count);
    },
    [](FileHandle file) {
        return !failsNow(Operation::sync) && systemFileOperations().syncToDisk(file);
    },
    [](FileHandle file) {
        // Counted before the real close, which runs either way, so the handle is released even
        // when the failure is injected.
        const bool fails = failsNow(Operation::close);
        return systemFileOperations().close(file) && !fails;
    },
    // Only where the system moves open files.
    systemFileOperations().moveOpenFile == nullptr
        ? nullptr
        : +[](FileHandle file, const char* to) {
              if (!failsNow(Operation::moveOpenFile, to)) {
                  return systemFileOperations().moveOpenFile(file, to);
              }
              // Only notSupported clears the delete-on-close mark before returning. A plain failed
              // leaves the handle as it is.
              if (activeFault->failedMove == pelmora::platform::MoveResult::notSupported) {
                  keepWhenClosed(file);
              }
              return activeFault->failedMove;
          },
    [](const char* from, const char* to) {
        return !failsNow(Operation::replace, to) && systemFileOperations().replaceFile(from, to);
    },
    [](const char* path) {
        return !failsNow(Operation::syncFolder, path) && systemFileOperations().syncFolderOf(path);
    },
    [](const char* path) {
        return !failsNow(Operation::remove, path) && systemFileOperations().removeFile(path);
    },
    [](const char* path) {
        // Once any call has been failed on purpose, every later explanation is the fixed message,
        // even for a failure the system caused. Before that, or without a fault, the system
        // explains.
        if (activeFault != nullptr && activeFault->injected) {
            pelmora::SaveFailure failure;
            failure.setSystemMessage(kInjectedFailureMessage);
            return failure;
        }
        return systemFileOperations().explainFailure(path);
    },
};
} // namespace

void PrintTo(Operation operation, std::ostream* out) {
    // Indexed by the enum's value, so the names must follow Operation's declaration order. An
    // operation added there without a name here reads past the array.
    static const char* const names[] = {"ResolveLinks", "Create", "AdoptPermissions", "Write",
                                        "Sync",         "Close",  "MoveOpenFile",     "Replace",
                                        "SyncFolder",   "Remove"};
    *out << names[static_cast<int>(operation)];
}

// Any value other than once prints as FailsFromThenOn.
void PrintTo(Persistence persistence, std::ostream* out) {
    *out << (persistence == Persistence::once ? "FailsOnce" : "FailsFromThenOn");
}

InjectedFault::InjectedFault(Fault& fault) {
    // The Fault is held by address, not copied. The test's Fault must outlive this guard, and its
    // calls, injected and injectedPath change in place for the test to read.
    activeFault = &fault;
    pelmora::platform::useFileOperationsForTests(&faultyOperations);
}

InjectedFault::~InjectedFault() {
    // Puts the system's table back (null), then drops the fault, so no call through the failing
    // table runs after this.
    pelmora::platform::useFileOperationsForTests(nullptr);
    activeFault = nullptr;
}

} // namespace file_faults
