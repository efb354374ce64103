// watchdog_thread_posix.cpp - the call watchdog's thread, with POSIX threads.
#include "watchdog_thread.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace {
void* runBody(void* body) {
    reinterpret_cast<void (*)()>(body)();
    return nullptr;
}
} // namespace

bool startWatchdogThread(void (*body)()) {
    // The crash and abort reports belong to the thread that runs the plug-in: this one takes no
    // signal that the process as a whole may receive.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_t thread;
    const bool started =
        pthread_create(&thread, nullptr, &runBody, reinterpret_cast<void*>(body)) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (started) {
        pthread_detach(thread);
    }
    return started;
}

void sleepMilliseconds(int milliseconds) {
    const timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
    nanosleep(&pause, nullptr);
}

void writeToStandardError(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void endProcessAtOnce(int status) {
    _exit(status);
}
