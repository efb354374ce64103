// call_watchdog.cpp - a thread of the host's own that ends the host when a call into the plug-in
// runs past its limit.
//
// The report is written into a fixed buffer when the call starts, so that the watchdog needs
// neither the heap nor the C library when it fires: the hung thread may hold their locks.
#include "call_watchdog.h"

#include "exit_status.h"
#include "platform/crash_report.h"
#include "platform/watchdog_thread.h"

#include <atomic>
#include <chrono>
#include <cstring>

namespace {

long long nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr long long kNanosecondsPerMillisecond = 1'000'000;
// How often the watchdog looks: a report comes at most this late.
constexpr int kLookEveryMilliseconds = 100;

std::atomic<long long> limitNanoseconds{0};
// When the watched call started, moved on by the time the host waited for its user; 0: no call.
std::atomic<long long> watchedSince{0};
std::atomic<bool> waitingForUser{false};
// All the time the host waited for its user, so far.
std::atomic<long long> userWaitNanoseconds{0};

// The report of the call being watched. `reportVersion` is odd while it is being written, so the
// watchdog can tell a report it read whole from one that changed under it.
char report[640];
std::atomic<unsigned> reportVersion{0};

void writeReport(const std::string& text) {
    reportVersion.fetch_add(1, std::memory_order_acq_rel);
    std::atomic_thread_fence(std::memory_order_release);
    std::strncpy(report, text.c_str(), sizeof report - 2);
    report[sizeof report - 2] = '\0';
    std::strcat(report, "\n");
    reportVersion.fetch_add(1, std::memory_order_release);
}

// True with the report copied into `copy` when the call watched since `since` is still the one
// the report is about.
bool copyReport(long long since, char (&copy)[sizeof report]) {
    const unsigned before = reportVersion.load(std::memory_order_acquire);
    if (before % 2 != 0) {
        return false;
    }
    std::memcpy(copy, report, sizeof report);
    std::atomic_thread_fence(std::memory_order_acquire);
    return reportVersion.load(std::memory_order_relaxed) == before &&
           watchedSince.load(std::memory_order_acquire) == since;
}

void watch() {
    static char copy[sizeof report];
    while (!waitUnlessStopped(kLookEveryMilliseconds)) {
        const long long since = watchedSince.load(std::memory_order_acquire);
        if (since == 0 || waitingForUser.load(std::memory_order_acquire) ||
            nowNanoseconds() - since < limitNanoseconds.load(std::memory_order_relaxed)) {
            continue;
        }
        if (copyReport(since, copy)) {
            writeToStandardError(copy);
            endProcessAtOnce(kExitHookTimedOut);
        }
    }
}

} // namespace

bool startCallWatchdog(int limitSeconds) {
    if (limitSeconds <= 0) {
        return true;
    }
    limitNanoseconds.store(limitSeconds * 1000LL * kNanosecondsPerMillisecond);
    return startWatchdogThread(&watch);
}

void stopCallWatchdog() {
    stopWatchdogThread();
}

WatchedCall::WatchedCall(const std::string& what, const std::string& where)
    : startNanoseconds_(0), userWaitAtStart_(userWaitNanoseconds.load()) {
    // The report is made before the call is said to run: a failure while the host makes it is
    // the host's part.
    const long long limit = limitNanoseconds.load(std::memory_order_relaxed);
    if (limit != 0) {
        writeReport("Nerolt: " + what + " has not returned after " +
                    std::to_string(limit / 1000 / kNanosecondsPerMillisecond) + " s" + where +
                    ", so the host ends: the real host would fall behind the scanner and lose the "
                    "session. Every call must return promptly: no waiting, no endless loop "
                    "(--hook-timeout sets the limit; 0 turns it off, as under a debugger)");
    }
    setCrashContext(what.c_str());
    startNanoseconds_ = nowNanoseconds();
    if (limit != 0) {
        watchedSince.store(startNanoseconds_, std::memory_order_release);
    }
}

WatchedCall::~WatchedCall() {
    watchedSince.store(0, std::memory_order_release);
    setCrashContext(nullptr);
}

double WatchedCall::milliseconds() const {
    const long long waited = userWaitNanoseconds.load() - userWaitAtStart_;
    return static_cast<double>(nowNanoseconds() - startNanoseconds_ - waited) /
           static_cast<double>(kNanosecondsPerMillisecond);
}

WaitForUser::WaitForUser() : startNanoseconds_(nowNanoseconds()) {
    waitingForUser.store(true, std::memory_order_release);
}

WaitForUser::~WaitForUser() {
    const long long waited = nowNanoseconds() - startNanoseconds_;
    userWaitNanoseconds.fetch_add(waited);
    const long long since = watchedSince.load(std::memory_order_acquire);
    if (since != 0) {
        watchedSince.store(since + waited, std::memory_order_release);
    }
    waitingForUser.store(false, std::memory_order_release);
}
