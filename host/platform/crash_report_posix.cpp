// crash_report_posix.cpp - signal handlers that name the plug-in call that crashed or aborted.
//
// The handlers run on a stack of their own (the crash may be a stack overflow) and use only
// write(), _exit() and the dynamic linker's dladdr(), which finds the module of the faulting
// instruction, so that an author can map the offset to a line (addr2line -e MODULE OFFSET).
#include "crash_report.h"

#include "exit_status.h"

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <initializer_list>
#include <ucontext.h>
#include <unistd.h>

void writeToStandardError(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void endProcessAtOnce(int status) {
    _exit(status);
}

namespace {

char alternateStack[64 * 1024];

// The address of the instruction that faulted, from the machine state the kernel saved.
const void* faultingInstruction(const void* machineState) {
    const auto* state = static_cast<const ucontext_t*>(machineState);
#if defined(__x86_64__)
    return reinterpret_cast<const void*>(state->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return reinterpret_cast<const void*>(state->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<const void*>(state->uc_mcontext.pc);
#else
    (void)state;
    return nullptr;
#endif
}

// " at libx.so+0x1139", or " at 0x10, in no loaded module".
void writeWhere(const void* instruction) {
    if (instruction == nullptr) {
        return;
    }
    char number[24];
    Dl_info module{};
    if (dladdr(instruction, &module) == 0 || module.dli_fname == nullptr) {
        writeToStandardError(" at ");
        writeToStandardError(
            formatHexadecimal(reinterpret_cast<unsigned long long>(instruction), number));
        writeToStandardError(", in no loaded module (a call through a damaged or freed object?)");
        return;
    }
    const char* slash = std::strrchr(module.dli_fname, '/');
    writeToStandardError(" at ");
    writeToStandardError(slash != nullptr ? slash + 1 : module.dli_fname);
    writeToStandardError("+");
    writeToStandardError(formatHexadecimal(
        static_cast<unsigned long long>(static_cast<const char*>(instruction) -
                                        static_cast<const char*>(module.dli_fbase)),
        number));
}

const char* describeSignal(int signalNumber) {
    return signalNumber == SIGSEGV  ? "segmentation fault"
           : signalNumber == SIGBUS ? "bus error"
           : signalNumber == SIGILL ? "illegal instruction"
           : signalNumber == SIGFPE ? "arithmetic error"
                                    : "fatal signal";
}

void reportCrashAndExit(int signalNumber, siginfo_t*, void* machineState) {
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
    writeToStandardError(": ");
    writeToStandardError(describeSignal(signalNumber));
    writeWhere(faultingInstruction(machineState));
    writeToStandardError(afterACall ? kPluginMemoryBlamed : "\n");
    endProcessAtOnce(inPluginCall() || afterACall ? kExitPluginCrashed : kExitHostFailed);
}

void reportAbortAndExit(int) {
    if (!inPluginCall() && pluginCodeHasRun()) {
        // glibc's heap checks write their message ("double free or corruption (out)") to standard
        // error and then abort: the message is the line before this one.
        writeAfterLastCall("was ended by abort()");
        writeToStandardError(
            ": the C run time ends a process so when it finds its heap damaged (its "
            "message, above, says what it found)");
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
    writeToStandardError(
        " ended the host: it called abort() or std::terminate(), or an exception escaped "
        "it (which ends the process the same way), or the C run time found the heap "
        "damaged (then its message is above); no exception may leave a hook, and a hook "
        "must not end the process\n");
    endProcessAtOnce(kExitHookEndedHost);
}

// Installs `handler` for `signalNumber` unless someone else's handler is in place.
void handle(int signalNumber, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
        return; // someone else's handler: a sanitizer's reports say more
    }
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_ONSTACK | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void abortHandler(int signalNumber, siginfo_t*, void*) {
    reportAbortAndExit(signalNumber);
}

} // namespace

void reportCrashes() {
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    for (const int signalNumber : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        handle(signalNumber, &reportCrashAndExit);
    }
    handle(SIGABRT, &abortHandler);
}
