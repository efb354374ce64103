// crash_report_posix.cpp - signal handlers that name the plug-in call that crashed.
//
// The handler runs on a stack of its own (the crash may be a stack overflow) and uses only
// async-signal-safe calls: write() and _exit().
#include "crash_report.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

char alternateStack[64 * 1024];

void writeError(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void reportAndExit(int signalNumber) {
    writeError("Nerolt: the plug-in crashed the host during ");
    writeError(describedContext());
    writeError(": ");
    writeError(signalNumber == SIGSEGV  ? "segmentation fault"
               : signalNumber == SIGBUS ? "bus error"
               : signalNumber == SIGILL ? "illegal instruction"
               : signalNumber == SIGFPE ? "arithmetic error"
                                        : "fatal signal");
    writeError("\n");
    _exit(kExitPluginCrashedHost);
}

} // namespace

void reportCrashes() {
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    const int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
    for (const int signalNumber : fatalSignals) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue; // someone else's handler: a sanitizer's reports say more
        }
        struct sigaction handler {};
        handler.sa_handler = &reportAndExit;
        handler.sa_flags = SA_ONSTACK;
        sigemptyset(&handler.sa_mask);
        sigaction(signalNumber, &handler, nullptr);
    }
}
