// held_file_retry_test.cpp - how often and how long a step on a held file is tried again, on a
// clock of the test's own.
#include "held_file_retry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pelmora::Milliseconds;
using pelmora::TryOutcome;

// The test's clock: time moves only when the retry sleeps or a try takes time.
Milliseconds fakeTime{0};
Milliseconds fakeNow() {
    return fakeTime;
}
void fakeSleep(Milliseconds duration) {
    fakeTime += duration;
}
constexpr pelmora::RetryClock fakeClock{fakeNow, fakeSleep};

struct Case {
    const char* what;
    std::vector<TryOutcome> outcomes; // of the tries in turn; the last one repeats for ever
    Milliseconds eachTryTakes;
    int tries;
    Milliseconds waited; // in all, tries included
    TryOutcome outcome;
};

constexpr auto done = TryOutcome::done;
constexpr auto held = TryOutcome::held;
constexpr auto refused = TryOutcome::refused;

TEST(HeldFileRetry, TriesAgainOnlyWhileHeldAndWithinTheBudget) {
    const std::vector<Case> cases = {
        {"done at once", {done}, Milliseconds{0}, 1, Milliseconds{0}, done},
        {"refused at once: never tried again",
         {refused},
         Milliseconds{0},
         1,
         Milliseconds{0},
         refused},
        {"held once", {held, done}, Milliseconds{0}, 2, Milliseconds{10}, done},
        {"held for about 200 ms: waits of 10, 20, 40, 80 and 160 ms",
         {held, held, held, held, held, done},
         Milliseconds{0},
         6,
         Milliseconds{310},
         done},
        {"held, then refused: the refusal ends it",
         {held, held, refused},
         Milliseconds{0},
         3,
         Milliseconds{30},
         refused},
        // 10 + 20 + ... + 320 = 630 ms, then waits of 500 ms; the last is cut to 370 ms so that
        // the last try comes at 5 s exactly.
        {"held for ever: gives up after 5 s",
         {held},
         Milliseconds{0},
         16,
         Milliseconds{5000},
         held},
        {"held for ever, each try taking 2 s: the tries use up the budget too",
         {held},
         Milliseconds{2000},
         3,
         Milliseconds{6030},
         held},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fakeTime = Milliseconds{1000000}; // any start
        const Milliseconds start = fakeTime;
        int tries = 0;
        const TryOutcome outcome = pelmora::retryWhileHeld(
            [&] {
                fakeTime += test.eachTryTakes;
                const std::size_t index = static_cast<std::size_t>(tries++);
                return test.outcomes[std::min(index, test.outcomes.size() - 1)];
            },
            fakeClock);
        EXPECT_EQ(tries, test.tries);
        EXPECT_EQ((fakeTime - start).count(), test.waited.count());
        EXPECT_EQ(outcome, test.outcome);
    }
}

} // namespace
