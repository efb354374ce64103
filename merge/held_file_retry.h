// held_file_retry.h - trying a file step again while another program holds the file.
//
// On Windows a virus scanner, a search indexer or a sync client opens a file for a moment right
// after it changes, and while it holds the file, moving or deleting it fails. Waiting a little
// and trying again is all it takes. A refusal that waiting cannot change (a read-only file, a
// folder of that name, a missing folder) is never tried again: the user learns it at once.
#pragma once

#include <chrono>
#include <functional>

namespace pelmora {

using Milliseconds = std::chrono::milliseconds;

// The waits: 10 ms, then twice the one before, up to 500 ms a wait, and no more than 5 s in all
// from the first try. A scanner's hold of a fraction of a second costs little more than itself;
// a program that keeps the file open costs the user 5 s before they learn why.
inline constexpr Milliseconds kFirstRetryWait{10};
inline constexpr Milliseconds kLongestRetryWait{500};
inline constexpr Milliseconds kRetryBudget{5000};
// A refusal that may yet be a holder that let go just before the writer looked (a scanner's hold
// of a few milliseconds) is tried again for this long from the first try, then taken as final.
inline constexpr Milliseconds kRefusalRecheckTime{500};

// Where the retry reads the time and how it waits: the system's clock, or a test's.
struct RetryClock {
    Milliseconds (*now)();
    void (*sleep)(Milliseconds duration);
};

// The steady clock of the system, and a real sleep of the calling thread.
const RetryClock& systemRetryClock();

// What one try of the step came to.
enum class TryOutcome {
    done,    // the step succeeded
    held,    // another program holds the file: worth trying again
    refused, // failed for a reason that waiting does not change
};

// Runs `step` until it is done or refused, or until the budget is spent while it is still held.
// Returns the outcome of the last try. The step itself tells the system's error to the caller
// (it must record it before it returns: the sleeps may replace it).
TryOutcome retryWhileHeld(const std::function<TryOutcome()>& step,
                          const RetryClock& clock = systemRetryClock());

} // namespace pelmora
