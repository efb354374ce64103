// watchdog_thread.h - what the call watchdog needs of the platform: a thread of its own, a pause,
// and a way to report and end the process that works while the main thread is stuck.
#pragma once

// Starts `body` on a new thread. False when none could start. One such thread at a time.
bool startWatchdogThread(void (*body)());

// For the thread's body: waits `milliseconds`, or less when stopWatchdogThread() asks it to end;
// true then.
bool waitUnlessStopped(int milliseconds);

// Asks the thread to end, and waits until it has (so that a leak checker finds nothing of it).
void stopWatchdogThread();

// Writes `text` to standard error with the system's own call: no C library lock is taken, so it
// works whatever the hung thread holds.
void writeToStandardError(const char* text);

// Ends the process with `status` at once, from any thread: no exit handlers, no library unloading
// (either could wait for the hung thread).
[[noreturn]] void endProcessAtOnce(int status);
