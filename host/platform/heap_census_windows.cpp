// heap_census_windows.cpp - walking msvcrt's heap.
#include "heap_census.h"

#include <malloc.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

bool canTakeHeapCensus(std::string&) {
    return true;
}

HeapCensus takeHeapCensus() {
    HeapCensus census;
    _HEAPINFO entry{};
    int status = _HEAPOK;
    while ((status = _heapwalk(&entry)) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY) {
            census.bytesInUse += static_cast<long long>(entry._size);
            ++census.blocksInUse;
        }
    }
    census.intact = (status == _HEAPEND || status == _HEAPEMPTY) && _heapchk() == _HEAPOK;
    return census;
}

bool isHeapBlockInUse(const void* address) {
    // msvcrt's malloc hands out the blocks of this heap as they are: a block's address is the
    // object's. HeapValidate checks that one block, and is false for a freed one or for memory
    // that is not a block of this heap.
    const auto heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    return HeapValidate(heap, 0, address) != 0;
}
