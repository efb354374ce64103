// crash_report_windows.cpp - an unhandled-exception filter and an abort handler instead of a
// debugger.
//
// Without them, a crash inside a plug-in starts the system's debugger, or under Wine its
// automatic debugger, and a test run could wait for it. The handlers write one line with the
// Windows API only (the crash may have left the C run time's state broken) and end the process
// at once.
//
// An exception that escapes a hook cannot be caught on the plug-in's side of the call: the
// host's call frame is compiled for Microsoft's C++ ABI, and GCC's unwinder cannot cross it, so
// the plug-in's own run time calls std::terminate(), which calls abort(). The C run time
// (msvcrt.dll) is one for the whole process, so the SIGABRT handler installed here sees the
// plug-in's abort() too. A C++ exception that travels as a Windows exception (Microsoft's
// compiler, GCC with SEH unwinding) reaches the filter with its exception code instead.
#include "crash_report.h"

#include "exit_status.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <csignal>
#include <cstring>

namespace {

// The codes under which C++ exceptions travel as Windows exceptions.
constexpr DWORD kMicrosoftCppException = 0xE06D7363; // "msc"
constexpr DWORD kGccCppException = 0x20474343;       // "GCC"
// STATUS_HEAP_CORRUPTION, raised by the system's heap when it finds its blocks damaged.
constexpr DWORD kHeapCorruption = 0xC0000374;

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
    case kHeapCorruption:
        return "the system's heap found itself damaged";
    default:
        return "unhandled exception";
    }
}

void writeError(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written,
              nullptr);
}

[[noreturn]] void endProcess(int status) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    ExitProcess(static_cast<UINT>(status)); // not reached
}

// "Nerolt: the host <what> after <last call> had returned, outside any plug-in call"
void writeAfterLastCall(const char* what) {
    writeError("Nerolt: the host ");
    writeError(what);
    writeError(" after ");
    writeError(lastPluginCall()[0] != '\0' ? lastPluginCall() : "the plug-in's code");
    writeError(" had returned, outside any plug-in call");
}

[[noreturn]] void reportHookEnded(const char* how) {
    if (!inPluginCall() && pluginCodeHasRun()) {
        writeAfterLastCall("was ended by abort()");
        writeError(": the C run time ends a process so when it finds its heap damaged");
        writeError(kPluginMemoryBlamed);
        endProcess(kExitPluginCrashed);
    }
    if (!inPluginCall()) {
        writeError("Nerolt: the stand-in host aborted before any plug-in code ran: its own "
                   "failure\n");
        endProcess(kExitHostFailed);
    }
    writeError("Nerolt: ");
    writeError(describedContext());
    writeError(" ended the host: ");
    writeError(how);
    writeError("; no exception may leave a hook, and a hook must not end the process\n");
    endProcess(kExitHookEndedHost);
}

// " at PelmoraPlugin.dll+0x1a2b", or " at 0x10, in no loaded module".
void writeWhere(const void* address) {
    char number[24];
    HMODULE module = nullptr;
    char path[MAX_PATH] = {};
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(address), &module) == 0 ||
        GetModuleFileNameA(module, path, sizeof path) == 0) {
        writeError(" at ");
        writeError(formatHexadecimal(reinterpret_cast<UINT_PTR>(address), number));
        writeError(", in no loaded module (a call through a damaged or freed object?)");
        return;
    }
    const char* name = path;
    for (const char* at = path; *at != '\0'; ++at) {
        if (*at == '\\' || *at == '/') {
            name = at + 1;
        }
    }
    writeError(" at ");
    writeError(name);
    writeError("+");
    writeError(
        formatHexadecimal(static_cast<unsigned long long>(static_cast<const char*>(address) -
                                                          reinterpret_cast<const char*>(module)),
                          number));
}

LONG WINAPI reportAndExit(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode == kMicrosoftCppException ||
        record.ExceptionCode == kGccCppException) {
        reportHookEnded("a C++ exception escaped it");
    }
    char number[24];
    if (!inPluginCall() && pluginCodeHasRun()) {
        writeAfterLastCall("crashed");
        writeError(": ");
        writeError(describe(record.ExceptionCode));
        writeError(" (");
        writeError(formatHexadecimal(record.ExceptionCode, number));
        writeError(")");
        writeWhere(record.ExceptionAddress);
        writeError(kPluginMemoryBlamed);
        endProcess(kExitPluginCrashed);
    }
    writeError(inPluginCall() ? "Nerolt: the plug-in crashed the host during "
                              : "Nerolt: the stand-in host crashed before any plug-in code ran, "
                                "its own failure, during ");
    writeError(describedContext());
    writeError(": ");
    writeError(describe(record.ExceptionCode));
    writeError(" (");
    writeError(formatHexadecimal(record.ExceptionCode, number));
    writeError(")");
    writeWhere(record.ExceptionAddress);
    writeError("\n");
    endProcess(inPluginCall() ? kExitPluginCrashed : kExitHostFailed);
}

void reportAbort(int) {
    reportHookEnded("it called abort() or std::terminate(), or an exception escaped it (which "
                    "ends the process the same way)");
}

} // namespace

void reportCrashes() {
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(&reportAndExit);
    std::signal(SIGABRT, &reportAbort);
}
