// crash_report.h - a plug-in that crashes or aborts the host is reported by name, not with a
// debugger.
#pragma once

// From now on:
//   * a crash (an access violation, an illegal instruction, ...) prints "Nerolt: the plug-in
//     crashed the host during <context>: <what happened> at <module>+0x<offset>" on standard
//     error and ends the process with kExitPluginCrashed;
//   * abort(), which std::terminate() calls and which ends a process when an exception finds no
//     handler, prints "Nerolt: <context> ended the host: ..." and ends it with
//     kExitHookEndedHost.
// Outside any plug-in call, once plug-in code has run, either names the last plug-in call and
// blames the plug-in's memory use (a damaged heap fails in the host's next free, where the C run
// time aborts with a message of its own), with kExitPluginCrashed. Only before any plug-in code
// ran is it the stand-in host's own failure (kExitHostFailed). A handler that is already in place
// (a sanitizer's, a debugger's) is left alone.
void reportCrashes();

// Names what the host is doing, such as "executePreRun of object 1"; null: not in a plug-in
// call. The text is copied into a fixed buffer, which a crash handler can read safely.
void setCrashContext(const char* context);

// The context for the report: the last one set, or "no plug-in call".
const char* describedContext();

// True while a plug-in call is being made (a context is set).
bool inPluginCall();

// True once any plug-in code has run (a context was ever set): from then on a failure outside a
// call may be the plug-in's doing.
bool pluginCodeHasRun();

// The last plug-in call that ended, such as "executePostRun of object 1"; "" before any.
const char* lastPluginCall();

// What a report of a crash or abort outside any plug-in call says after naming it, once plug-in
// code has run: the likely cause and how to find it.
extern const char kPluginMemoryBlamed[];

// Writes `text` to standard error with the system's own call: no C library lock is taken, so it
// works in a crash handler and while another thread is stuck holding one (the watchdog).
void writeToStandardError(const char* text);

// Ends the process with `status` at once, from any thread: no exit handlers, no library
// unloading (either could wait for a stuck thread, or run the plug-in's code again).
[[noreturn]] void endProcessAtOnce(int status);

// Writes "Nerolt: the host <what> after <the last plug-in call> had returned, outside any
// plug-in call", with nothing after it: the start of a report of a failure after a call.
void writeAfterLastCall(const char* what);

// Writes `value` as "0x" and hexadecimal digits into `text` (at least 19 bytes), without the C
// library: crash handlers use it. Returns `text`.
char* formatHexadecimal(unsigned long long value, char* text);
