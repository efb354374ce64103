// crash_report.h - a plug-in that crashes the host is reported by name, not with a debugger.
#pragma once

// The host's exit status when a plug-in crashed it.
inline constexpr int kExitPluginCrashedHost = 4;

// From now on a crash (an access violation, an illegal instruction, ...) prints "Nerolt: the
// plug-in crashed the host during <context>: <what happened>" on standard error and ends the
// process with kExitPluginCrashedHost, instead of a debugger or a system dialog. A handler that
// is already in place (a sanitizer's, a debugger's) is left alone.
void reportCrashes();

// Names what the host is doing, such as "executePreRun of object 1"; null: not in a plug-in
// call. The text is copied into a fixed buffer, which a crash handler can read safely.
void setCrashContext(const char* context);

// The context for the report: the last one set, or "no plug-in call".
const char* describedContext();
