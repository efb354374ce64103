// winnt.h - Wine's winnt.h, with its own 64-bit interlocked functions renamed.
//
// On 32-bit x86 Wine defines InterlockedAnd64 and its kind as inline functions, under names that
// its macros turn into _InterlockedAnd64 and so on. clang in Microsoft's mode knows those names
// as built-in functions and refuses a definition of them. Renamed here, Wine's definitions are
// used under names of their own; nothing in this project calls them.
#pragma once
#define _InterlockedAnd64 wine_InterlockedAnd64
#define _InterlockedCompareExchangePointer wine_InterlockedCompareExchangePointer
#define _InterlockedDecrement64 wine_InterlockedDecrement64
#define _InterlockedExchangeAdd64 wine_InterlockedExchangeAdd64
#define _InterlockedExchangePointer wine_InterlockedExchangePointer
#define _InterlockedIncrement64 wine_InterlockedIncrement64
#define _InterlockedOr64 wine_InterlockedOr64
#define _InterlockedXor64 wine_InterlockedXor64
#include_next <winnt.h>
