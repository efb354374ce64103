// process_threads.h - telling the host's thread from others, and listing a process's threads.
//
// The host calls a plug-in, and answers its services, on one thread. A plug-in may start threads
// of its own; the host notices them when they call a service, and when they outlive the object
// or the library that started them.
#pragma once

#include <cstdint>
#include <vector>

// The calling thread, as a token that is cheap to take (no system call): two calls on the same
// thread give the same token, calls on different threads different ones. Never 0. Every service
// takes it, and a merge calls two services per voxel, so where it can be it is no call at all.
#if defined(_WIN32)
// The thread's id, read from its own block. (Not a thread_local here: with MinGW-w64 the first
// use on each thread allocates, and a plug-in's thread must not change the heap the host counts.)
std::uintptr_t currentThreadToken();
#else
// The address of a variable that each thread has its own copy of: a read of the thread pointer.
inline std::uintptr_t currentThreadToken() {
    static thread_local char ofThisThread = 0;
    return reinterpret_cast<std::uintptr_t>(&ofThisThread);
}
#endif

// The system's ids of every thread of this process at the moment of the call.
std::vector<unsigned long long> threadsOfProcess();

// A mark of the threads that exist, or were started, at the moment it is taken.
struct ThreadMark {
    unsigned long long starts = 0;       // Windows: threads started so far in the process
    std::vector<unsigned long long> ids; // elsewhere: the threads that existed
};
ThreadMark markThreads();
// The ids of the threads started since `mark` that still run. On Linux the system's list of
// threads is cheap and always read. On Windows reading it costs milliseconds, and a thread tells
// the host of its start (a thread-attach callback of the executable) only once it runs, which may
// be after the call that started it: so the list is read when `thorough`, or when a thread told
// of its start since the list was last read, and a thread is found by the first read after it
// started.
std::vector<unsigned long long> threadsStartedSince(const ThreadMark& mark, bool thorough);
