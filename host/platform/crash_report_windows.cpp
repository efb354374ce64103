// crash_report_windows.cpp - an unhandled-exception filter instead of a debugger.
//
// Without it, a crash inside a plug-in starts the system's debugger, or under Wine its automatic
// debugger, and a test run could wait for it. The filter writes one line with the Windows API
// only (the crash may have left the C run time's state broken) and ends the process at once.
#include "crash_report.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

namespace {

const char* describe(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
        return "access violation";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION:
        return "privileged instruction";
    case EXCEPTION_STACK_OVERFLOW:
        return "stack overflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "division by zero";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
        return "misaligned data";
    default:
        return "unhandled exception";
    }
}

LONG WINAPI reportAndExit(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    char line[400];
    const int length = std::snprintf(
        line, sizeof line, "Nerolt: the plug-in crashed the host during %s: %s (0x%08lX at %p)\n",
        describedContext(), describe(record.ExceptionCode),
        static_cast<unsigned long>(record.ExceptionCode), record.ExceptionAddress);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), kExitPluginCrashedHost);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void reportCrashes() {
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(&reportAndExit);
}
