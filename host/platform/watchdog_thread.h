// watchdog_thread.h - what the call watchdog needs of the platform: a thread of its own and a
// pause. (It reports and ends the process as the crash reports do: platform/crash_report.h.)
#pragma once

// Starts `body` on a new thread. False when none could start. One such thread at a time.
bool startWatchdogThread(void (*body)());

// For the thread's body: waits `milliseconds`, or less when stopWatchdogThread() asks it to end;
// true then.
bool waitUnlessStopped(int milliseconds);

// Asks the thread to end, and waits until it has (so that a leak checker finds nothing of it).
void stopWatchdogThread();
