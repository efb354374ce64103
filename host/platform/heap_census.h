// heap_census.h - what is in use on the C run time's heap, to see what a plug-in object leaves.
//
// On Windows the plug-in allocates from the same C run time heap as the host (msvcrt), so a
// census before createPlugin and after delete shows what the object left behind, and walking
// the heap shows whether it was damaged.
#pragma once

#include <string>

struct HeapCensus {
    bool intact = true;        // the heap's own structures are sound
    long long bytesInUse = 0;  // bytes in allocated blocks
    long long blocksInUse = 0; // allocated blocks
};

// False, with the reason, where the platform cannot count exactly.
bool canTakeHeapCensus(std::string& reason);

HeapCensus takeHeapCensus();

// True when `address` is the start of a block in use on the C run time's heap; false when it is
// not, or where the platform cannot tell (Linux). A block that was in use before a call and is not
// after it was freed by the call.
bool isHeapBlockInUse(const void* address);
