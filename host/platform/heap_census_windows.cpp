// heap_census_windows.cpp - walking msvcrt's heap.
#include "heap_census.h"

#include <malloc.h>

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
