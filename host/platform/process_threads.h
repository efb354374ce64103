// process_threads.h - telling the host's thread from others, and listing a process's threads.
//
// The host calls a plug-in, and answers its services, on one thread. A plug-in may start threads
// of its own; the host notices them when they call a service, and when they outlive the object
// or the library that started them.
#pragma once

#include <cstdint>
#include <vector>

// The calling thread, as a token that is cheap to take (no system call): two calls on the same
// thread give the same token, calls on different threads different ones. Never 0.
std::uintptr_t currentThreadToken();

// The system's ids of every thread of this process at the moment of the call.
std::vector<unsigned long long> threadsOfProcess();
