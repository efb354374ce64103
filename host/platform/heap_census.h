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

// From now on, every block that the library `module` (a handle of plugin_library.h) frees through
// the C run time's free or the system's HeapFree is checked first: a pointer that is not a block
// in use (a block freed twice) is not freed again, only counted, with the plug-in call it came
// from. Windows only (elsewhere valgrind and AddressSanitizer do it); a library that frees through
// another run time (Microsoft's ucrtbase.dll) is not checked.
void checkFreesOf(void* module);
// How many such frees were seen so far, and (when any) during which call the first one came.
long long badFreesSeen(std::string& firstDuring);

// True when `address` is the start of a block in use on the C run time's heap; false when it is
// not, or where the platform cannot tell (Linux). A block that was in use before a call and is not
// after it was freed by the call.
bool isHeapBlockInUse(const void* address);
