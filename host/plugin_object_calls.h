// plugin_object_calls.h - every call the host makes into a plug-in object.
//
// The real host is built with Microsoft's compiler, and a plug-in object must answer calls made
// the way that compiler makes them. So these calls live in a file of their own, which the
// Windows build of the stand-in host compiles for Microsoft's C++ ABI (clang with an MSVC target)
// and links into a host built with MinGW; Linux compiles the same file natively. The two
// compilers meet only at this C interface: plain functions, ints and pointers, no C++ types, no
// C or C++ run time behind it.
//
// Each call is measured: where the stack pointer is before and after it, so that a plug-in whose
// functions pop the wrong number of bytes (a crash in the real host) is reported instead.
#pragma once

#include "nerolt_plugin_interface.h"

// What the host asks of a plug-in object, in the order of the object's table of operations.
enum NeroltObjectCall {
    kNeroltDeleteObject = 0,
    kNeroltInitPlugin = 1,
    kNeroltExecutePreRun = 2,
    kNeroltExecutePreStep = 3,
    kNeroltExecutePostStep = 4,
    kNeroltExecutePostRun = 5,
};

// Enter the call with the stack pointer as the calling code leaves it.
inline constexpr int kNeroltNaturalStack = -1;

// What one call did.
struct NeroltCallOutcome {
    // What the operation returned: its bool as 0 or 1; 1 for a delete.
    int returned;
    // 1 when the stack fields below were measured (not with every compiler that builds the host).
    int stackMeasured;
    // The stack pointer after the call minus the stack pointer before it, in bytes. The calling
    // convention makes it 0; -4 means the callee left 4 bytes on the stack, +4 that it popped 4
    // bytes that were not its own.
    int stackDrift;
    // How far past a 16-byte boundary the stack pointer was when the call was made.
    int stackOffsetAtCall;
};

extern "C" {
// Makes `call` on `object` and fills `outcome`. `stackOffset` 0, 4, 8 or 12 enters the call with
// the stack pointer that far past a 16-byte boundary (32-bit x86 only), as code from Microsoft's
// compiler, which keeps the stack aligned to 4 bytes only, may; kNeroltNaturalStack leaves it as
// it is. After kNeroltDeleteObject the object is gone.
void neroltCallPluginObject(NeroltPluginInterface* object, int call, int stackOffset,
                            NeroltCallOutcome* outcome);
}
