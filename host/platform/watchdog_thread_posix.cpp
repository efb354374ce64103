// watchdog_thread_posix.cpp - the call watchdog's thread, with POSIX threads.
#include "watchdog_thread.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

namespace {
pthread_t thread;
bool started = false;
sem_t stopAsked;

void* runBody(void* body) {
    reinterpret_cast<void (*)()>(body)();
    return nullptr;
}
} // namespace

bool startWatchdogThread(void (*body)()) {
    // The crash and abort reports belong to the thread that runs the plug-in: this one takes no
    // signal that the process as a whole may receive.
    if (sem_init(&stopAsked, 0, 0) != 0) {
        return false;
    }
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    started = pthread_create(&thread, nullptr, &runBody, reinterpret_cast<void*>(body)) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
}

bool waitUnlessStopped(int milliseconds) {
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_nsec += (milliseconds % 1000) * 1'000'000L;
    until.tv_sec += milliseconds / 1000 + until.tv_nsec / 1'000'000'000L;
    until.tv_nsec %= 1'000'000'000L;
    while (sem_timedwait(&stopAsked, &until) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

void stopWatchdogThread() {
    if (!started) {
        return;
    }
    sem_post(&stopAsked);
    pthread_join(thread, nullptr);
    started = false;
}
