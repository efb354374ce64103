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

void writeToStandardError(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written,
              nullptr);
}

void endProcessAtOnce(int status) {
    // Not ExitProcess: it takes the loader's lock, which a stuck thread may hold, and would run
    // the plug-in's detach code.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    ExitProcess(static_cast<UINT>(status)); // not reached
}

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

[[noreturn]] void reportHookEnded(const char* how) {
    if (!inPluginCall() && pluginCodeHasRun()) {
        writeAfterLastCall("was ended by abort()");
        writeToStandardError(": the C run time ends a process so when it finds its heap damaged");
        writeToStandardError(kPluginMemoryBlamed);
        endProcessAtOnce(kExitPluginCrashed);
    }
    if (!inPluginCall()) {
        writeToStandardError(
            "Nerolt: the stand-in host aborted before any plug-in code ran: its own "
            "failure\n");
        endProcessAtOnce(kExitHostFailed);
    }
    writeToStandardError("Nerolt: ");
    writeToStandardError(describedContext());
    writeToStandardError(" ended the host: ");
    writeToStandardError(how);
    writeToStandardError("; no exception may leave a hook, and a hook must not end the process\n");
    endProcessAtOnce(kExitHookEndedHost);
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
        writeToStandardError(" at ");
        writeToStandardError(formatHexadecimal(reinterpret_cast<UINT_PTR>(address), number));
        writeToStandardError(", in no loaded module (a call through a damaged or freed object?)");
        return;
    }
    const char* name = path;
    for (const char* at = path; *at != '\0'; ++at) {
        if (*at == '\\' || *at == '/') {
            name = at + 1;
        }
    }
    writeToStandardError(" at ");
    writeToStandardError(name);
    writeToStandardError("+");
    writeToStandardError(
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
    const bool afterACall = !inPluginCall() && pluginCodeHasRun();
    if (afterACall) {
        writeAfterLastCall("crashed");
    } else {
        writeToStandardError(inPluginCall()
                                 ? "Nerolt: the plug-in crashed the host during "
                                 : "Nerolt: the stand-in host crashed before any plug-in code ran, "
                                   "its own failure, during ");
        writeToStandardError(describedContext());
    }
    char number[24];
    writeToStandardError(": ");
    writeToStandardError(describe(record.ExceptionCode));
    writeToStandardError(" (");
    writeToStandardError(formatHexadecimal(record.ExceptionCode, number));
    writeToStandardError(")");
    writeWhere(record.ExceptionAddress);
    writeToStandardError(afterACall ? kPluginMemoryBlamed : "\n");
    endProcessAtOnce(inPluginCall() || afterACall ? kExitPluginCrashed : kExitHostFailed);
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
