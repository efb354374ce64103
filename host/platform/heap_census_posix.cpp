// heap_census_posix.cpp - no exact census on Linux.
//
// glibc's statistics count blocks kept in its per-thread caches as in use, so they cannot tell
// a leak from a cache. valgrind and the sanitizer build find leaks and damage there instead.
#include "heap_census.h"

bool canTakeHeapCensus(std::string& reason) {
    reason = "glibc cannot count its heap exactly; run the host under "
             "\"valgrind --leak-check=full\" instead";
    return false;
}

HeapCensus takeHeapCensus() {
    return {};
}

void checkFreesOf(void*) {}

long long badFreesSeen(std::string&) {
    return 0;
}

bool isHeapBlockInUse(const void*) {
    return false; // glibc cannot be asked safely about a block that may have been freed
}
