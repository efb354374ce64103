// call_watchdog.h - every call into the plug-in is watched and measured.
//
// The real host calls a plug-in while the scanner goes on acquiring: a call that does not return
// loses the session. The watchdog ends the host instead of waiting for ever, and names the call.
#pragma once

#include <string>

// Starts watching: from now on a WatchedCall that has run for `limitSeconds` is reported on
// standard error ("Nerolt: executePostStep of object 1 has not returned after 10 s (time point 2
// of 6) ...") and the host ends with kExitHookTimedOut, whatever the plug-in's thread is doing.
// 0 watches nothing (a call stopped in a debugger must not end the host). Call it once, before
// any plug-in code runs. False when the watchdog's thread could not start.
bool startCallWatchdog(int limitSeconds);

// Ends the watchdog's thread; nothing is watched from then on.
void stopCallWatchdog();

// While it lives, plug-in code runs on this thread: a crash report names `what` (such as
// "executePostStep of object 1"), the watchdog watches it, and its time is measured. `where`
// follows `what` in the watchdog's report, such as " (time point 2 of 6)". Not nested.
class WatchedCall {
public:
    WatchedCall(const std::string& what, const std::string& where);
    ~WatchedCall();
    WatchedCall(const WatchedCall&) = delete;
    WatchedCall& operator=(const WatchedCall&) = delete;

    // The time the call has taken so far, without the time the host waited for its user.
    double milliseconds() const;

private:
    long long startNanoseconds_;
    long long userWaitAtStart_;
};

// While it lives, the host waits for its user (a save dialog answered on the terminal), as the
// real host's modal dialog does: that time is neither watched nor measured.
class WaitForUser {
public:
    WaitForUser();
    ~WaitForUser();
    WaitForUser(const WaitForUser&) = delete;
    WaitForUser& operator=(const WaitForUser&) = delete;

private:
    long long startNanoseconds_;
};
