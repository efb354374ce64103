// held_file_retry.cpp - the waits between tries of a held file's step.
#include "held_file_retry.h"

#include <algorithm>
#include <thread>

namespace pelmora {

namespace {
Milliseconds steadyNow() {
    return std::chrono::duration_cast<Milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void sleepFor(Milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

constexpr RetryClock systemClock{steadyNow, sleepFor};
} // namespace

const RetryClock& systemRetryClock() {
    return systemClock;
}

TryOutcome retryWhileHeld(const std::function<TryOutcome()>& step, const RetryClock& clock) {
    const Milliseconds start = clock.now();
    Milliseconds wait = kFirstRetryWait;
    for (;;) {
        const TryOutcome outcome = step();
        if (outcome != TryOutcome::held) {
            return outcome;
        }
        // Measured, not summed: a try that itself takes long (a slow network share) uses up the
        // budget too. The last wait is cut short so that the last try comes at the budget's end.
        const Milliseconds spent = clock.now() - start;
        if (spent >= kRetryBudget) {
            return TryOutcome::held;
        }
        clock.sleep(std::min(wait, kRetryBudget - spent));
        wait = std::min(wait * 2, kLongestRetryWait);
    }
}

} // namespace pelmora
