// watchdog_thread.h - what the call watchdog needs of the platform: a thread of its own, a pause,
// and a way to report and end the process that works while the main thread is stuck.
#pragma once

// Starts `body` on a new thread that runs until the process ends. False when none could start.
bool startWatchdogThread(void (*body)());

void sleepMilliseconds(int milliseconds);

// Writes `text` to standard error with the system's own call: no C library lock is taken, so it
// works whatever the hung thread holds.
void writeToStandardError(const char* text);

// Ends the process with `status` at once, from any thread: no exit handlers, no library unloading
// (either could wait for the hung thread).
[[noreturn]] void endProcessAtOnce(int status);
