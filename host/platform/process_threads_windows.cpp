// process_threads_windows.cpp - threads on Windows: the thread id and a Toolhelp snapshot.
#include "process_threads.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <tlhelp32.h>

#include <atomic>

namespace {

// Every thread that starts in the process runs the thread-attach callbacks of the executable on
// itself, once it runs: it counts itself here.
std::atomic<unsigned long long> starts{0};

void NTAPI noticeThread(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH) {
        starts.fetch_add(1);
    }
}

} // namespace

// The callback in the executable's table of thread-attach callbacks (the C run time's .CRT$XL*
// sections between its own first and last entry), kept by the linker although nothing names it.
#if defined(_MSC_VER)
#pragma comment(linker, "/INCLUDE:__tls_used")
#pragma comment(linker, "/INCLUDE:_neroltThreadNotice")
#pragma const_seg(".CRT$XLN")
extern "C" const PIMAGE_TLS_CALLBACK neroltThreadNotice = noticeThread;
#pragma const_seg()
#else
extern "C" __attribute__((section(".CRT$XLN"), used)) const PIMAGE_TLS_CALLBACK neroltThreadNotice =
    noticeThread;
#endif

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

namespace {
// The threads of the process when the list was last read, and the starts told of by then.
std::vector<unsigned long long> threadsListed;
unsigned long long startsListed = 0;
bool listed = false;
} // namespace

ThreadMark markThreads() {
    if (!listed) {
        // Room for good, so that the heap check sees no block of the list come or go later.
        threadsListed.reserve(1024);
        const std::vector<unsigned long long> now = threadsOfProcess();
        threadsListed.assign(now.begin(), now.end());
        startsListed = starts.load();
        listed = true;
    }
    ThreadMark mark;
    mark.starts = starts.load();
    return mark;
}

std::vector<unsigned long long> threadsStartedSince(const ThreadMark&, bool thorough) {
    std::vector<unsigned long long> started;
    if (!thorough && starts.load() == startsListed) {
        return started;
    }
    startsListed = starts.load();
    const std::vector<unsigned long long> now = threadsOfProcess();
    for (unsigned long long id : now) {
        bool known = false;
        for (unsigned long long old : threadsListed) {
            known = known || old == id;
        }
        if (!known) {
            started.push_back(id);
        }
    }
    threadsListed.assign(now.begin(), now.end()); // in the room reserved: no new block
    return started;
}
