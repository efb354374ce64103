// file_faults.h - makes one of the writer's file operations fail on purpose.
//
// The writer reaches the file system through a table of operations (merge/platform/); a test
// swaps in a table that fails the k-th call of one operation, that call alone or every call from
// it on, and otherwise does what the system does.
#pragma once

#include "platform/file_operations.h"

#include <ostream>
#include <string>

namespace file_faults {

enum class Operation {
    resolveLinks,
    create,
    adoptPermissions,
    write,
    sync,
    close,
    moveOpenFile, // through the file's handle (Windows)
    replace,
    syncFolder,
    remove,
};
enum class Persistence { once, fromThenOn };

// Readable test names and messages.
void PrintTo(Operation operation, std::ostream* out);
void PrintTo(Persistence persistence, std::ostream* out);

struct Fault {
    Operation operation;
    int failingCall; // counted from 1
    Persistence persistence;
    pelmora::platform::CreateResult failedCreate = pelmora::platform::CreateResult::failed;
    // `notSupported`: the file system cannot move an open file (the failing call then does what
    // the system's does in that case: the file is no longer marked to be deleted when closed).
    pelmora::platform::MoveResult failedMove = pelmora::platform::MoveResult::failed;
    int calls = 0;
    bool injected = false;      // whether the failing call came
    std::string injectedPath{}; // the path given to it, for the operations that take one
};

// What the failing table says when asked why an injected failure happened.
inline constexpr char kInjectedFailureMessage[] = "failed on purpose by the test";

// Routes the writer's file operations through `fault` for as long as it lives.
class InjectedFault {
public:
    explicit InjectedFault(Fault& fault);
    ~InjectedFault();
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;
};

} // namespace file_faults
