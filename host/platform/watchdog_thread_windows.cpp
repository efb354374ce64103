// watchdog_thread_windows.cpp - the call watchdog's thread, with the Windows API (the MinGW
// toolchain's win32 thread model has no std::thread).
#include "watchdog_thread.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

namespace {
HANDLE thread = nullptr;
HANDLE stopAsked = nullptr;

DWORD WINAPI runBody(void* body) {
    reinterpret_cast<void (*)()>(body)();
    return 0;
}
} // namespace

bool startWatchdogThread(void (*body)()) {
    stopAsked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (stopAsked == nullptr) {
        return false;
    }
    thread = CreateThread(nullptr, 64 * 1024, &runBody, reinterpret_cast<void*>(body), 0, nullptr);
    return thread != nullptr;
}

bool waitUnlessStopped(int milliseconds) {
    return WaitForSingleObject(stopAsked, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

void stopWatchdogThread() {
    if (thread == nullptr) {
        return;
    }
    SetEvent(stopAsked);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    thread = nullptr;
}
