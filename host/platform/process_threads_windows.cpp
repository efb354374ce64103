// process_threads_windows.cpp - threads on Windows: the thread id and a Toolhelp snapshot.
#include "process_threads.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <tlhelp32.h>

std::uintptr_t currentThreadToken() {
    return static_cast<std::uintptr_t>(GetCurrentThreadId()); // read from the thread's own block
}

std::vector<unsigned long long> threadsOfProcess() {
    std::vector<unsigned long long> threads;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return threads;
    }
    const DWORD process = GetCurrentProcessId();
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more != FALSE;
         more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == process) {
            threads.push_back(entry.th32ThreadID);
        }
    }
    CloseHandle(snapshot);
    return threads;
}
