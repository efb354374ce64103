// plugin_object_calls.cpp - the host's calls into a plug-in object, as the real host makes them.
//
// On Windows this file is compiled for Microsoft's C++ ABI (see host/CMakeLists.txt): the object
// is called through slot 1 to 6 of its table with __thiscall, `delete` pushes the flags 1 and
// calls slot 1, and every bool is read from AL. Nothing here may need a C or C++ run time, for
// Microsoft's is not in the process: no library calls, no exceptions, no run-time type
// information. On Linux it is an ordinary part of the host.
#include "plugin_object_calls.h"

#include <stdint.h>

// Reading the stack pointer needs the compilers' inline assembly; Microsoft's own compiler has
// none on this form, so a host built with it does not measure.
#if defined(__GNUC__) || defined(__clang__)
#define NEROLT_MEASURES_STACK 1
#if defined(__i386__)
#define NEROLT_READ_STACK_POINTER(into)                                                            \
    __asm__ __volatile__("movl %%esp, %0" : "=r"(into)::"memory")
#elif defined(__x86_64__)
#define NEROLT_READ_STACK_POINTER(into)                                                            \
    __asm__ __volatile__("movq %%rsp, %0" : "=r"(into)::"memory")
#elif defined(__aarch64__)
#define NEROLT_READ_STACK_POINTER(into) __asm__ __volatile__("mov %0, sp" : "=r"(into)::"memory")
#else
#undef NEROLT_MEASURES_STACK
#endif
#endif

namespace {

bool callOperation(NeroltPluginInterface* object, int call) {
    switch (call) {
    case kNeroltDeleteObject:
        delete object;
        return true;
    case kNeroltInitPlugin:
        return object->initPlugin();
    case kNeroltExecutePreRun:
        return object->executePreRun();
    case kNeroltExecutePreStep:
        return object->executePreStep();
    case kNeroltExecutePostStep:
        return object->executePostStep();
    case kNeroltExecutePostRun:
        return object->executePostRun();
    default:
        return false;
    }
}

} // namespace

#if defined(NEROLT_MEASURES_STACK)

extern "C" void neroltCallPluginObject(NeroltPluginInterface* object, int call, int stackOffset,
                                       NeroltCallOutcome* outcome) {
    uintptr_t top = 0;
    NEROLT_READ_STACK_POINTER(top);

    // A block of variable size on the stack does two things. It moves the stack pointer to the
    // offset asked for (Microsoft's 32-bit code keeps the stack aligned to 4 bytes only). And it
    // makes this function restore its stack pointer from the frame pointer when it returns: a
    // callee that pops the wrong number of bytes cannot crash the host here, and is measured.
    uintptr_t padding = 16;
#if defined(__i386__)
    if (stackOffset >= 0) {
        padding += (top - static_cast<uintptr_t>(stackOffset)) & 15u;
    }
#else
    (void)stackOffset; // other processors' conventions demand the natural alignment
#endif
    // Aligned to 4 bytes only (the argument is in bits), so that the offset asked for stands.
    volatile char* block = static_cast<volatile char*>(__builtin_alloca_with_align(padding, 32));
    block[0] = 0;

    uintptr_t before = 0;
    uintptr_t after = 0;
    NEROLT_READ_STACK_POINTER(before);
    const bool returned = callOperation(object, call);
    NEROLT_READ_STACK_POINTER(after);

    outcome->returned = returned ? 1 : 0;
    outcome->stackMeasured = 1;
    outcome->stackDrift = static_cast<int>(static_cast<intptr_t>(after - before));
    outcome->stackOffsetAtCall = static_cast<int>(before & 15u);
}

#else

extern "C" void neroltCallPluginObject(NeroltPluginInterface* object, int call, int,
                                       NeroltCallOutcome* outcome) {
    outcome->returned = callOperation(object, call) ? 1 : 0;
    outcome->stackMeasured = 0;
    outcome->stackDrift = 0;
    outcome->stackOffsetAtCall = 0;
}

#endif
