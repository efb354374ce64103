// nerolt_plugin_interface.h - the contract between the Nerolt host and any plug-in.
//
// Host and plug-in both compile this header. The host never links against a plug-in: it loads
// the library, finds the six plain exports declared at the bottom by name, creates one object
// through `createPlugin` and drives it through the virtual operations below. The host calls them
// through the object's table of virtual operations, so their ORDER is part of the binary
// interface: never reorder, insert or remove one.
//
// WHERE THE LAYOUT IS DECIDED: the host is built with Microsoft's compiler, so the table must be
// laid out as Microsoft's C++ compiler lays it out, whatever compiler builds the plug-in:
//
//   slot  what the host calls                     how
//   1     delete (the "scalar deleting destructor") __thiscall, one `unsigned int flags` argument
//                                                 that the callee pops; bit 0 set: also free the
//                                                 memory; returns `this`. `delete p` is
//                                                 "push 1; call [vtable+0]".
//   2     initPlugin                              __thiscall, no argument, bool in AL
//   3-6   executePreRun ... executePostRun        likewise
//
// Microsoft's compiler gives a virtual destructor that ONE slot. GCC and clang for MinGW follow
// the Itanium C++ ABI instead, which gives it TWO (the complete and the deleting destructor), so
// every hook would sit one slot lower than the host expects: the host's initPlugin call would
// land in the deleting destructor. For those compilers the header below fills slot 1 itself with
// a function shaped exactly like Microsoft's deleting destructor, and moves the real destructor
// behind the hooks, where the host never looks. A plug-in class derived from
// NeroltPluginInterface writes its destructor and its overrides as usual and pays nothing for it;
// Linux builds and builds with Microsoft's compiler are laid out as before.
#pragma once

#include "plugin_export.h"

// True where the compiler follows the Itanium C++ ABI on Windows (MinGW's GCC and clang): there
// the first slot must be made to look like Microsoft's.
#if defined(_WIN32) && defined(__MINGW32__) && !defined(_MSC_VER)
#define NEROLT_MICROSOFT_DESTRUCTOR_SLOT 1
#else
#define NEROLT_MICROSOFT_DESTRUCTOR_SLOT 0
#endif

// Member functions called by a 32-bit Windows host use __thiscall: `this` in ECX, arguments on
// the stack, popped by the callee. MinGW's GCC already uses it for members; it is spelled out for
// the one function whose shape is copied from Microsoft's compiler.
#if NEROLT_MICROSOFT_DESTRUCTOR_SLOT && defined(__i386__)
#define NEROLT_THISCALL __attribute__((thiscall))
#else
#define NEROLT_THISCALL
#endif

class PELMORA_EXPORT NeroltPluginInterface {
public:
    // The host's binary interface lists these three members, so they are declared (and on
    // Windows exported) explicitly although there is nothing to construct or copy.
    NeroltPluginInterface() = default;
    NeroltPluginInterface(const NeroltPluginInterface&) = default;
    NeroltPluginInterface& operator=(const NeroltPluginInterface&) = default;

#if NEROLT_MICROSOFT_DESTRUCTOR_SLOT
    // Slot 1, as Microsoft's compiler lays it out: the host's `delete` arrives here with flags 1.
    // Destroys the object through the real (virtual) destructor below and, when bit 0 is set,
    // frees its memory with the plug-in's own operator delete. The host never deletes arrays of
    // plug-ins, so the array bit (bit 1) is never set. `final`: no plug-in needs to touch it.
    virtual NeroltPluginInterface* NEROLT_THISCALL
    destroyAsMicrosoftHostDeletes(unsigned int flags) final {
        if ((flags & 1u) != 0) {
            delete this;
        } else {
            this->~NeroltPluginInterface();
        }
        return this;
    }
#else
    // Slot 1. The host ends a plug-in object by deleting it through this base class.
    virtual ~NeroltPluginInterface() = default;
#endif

    // Slot 2. Called once by the host, after `createPlugin` and before any run hook.
    // False tells the host that this plug-in cannot work with it; the host then runs no hook.
    virtual bool initPlugin() = 0;

    // Slots 3 to 6: the run hooks, called on the host's thread one at a time. For each run the
    // host calls executePreRun at the start, executePreStep and executePostStep around every
    // time point, and executePostRun at the end. The result is true when the hook returned; the
    // host learns outcomes from its log, not from the result.
    virtual bool executePreRun() = 0;
    virtual bool executePreStep() = 0;
    virtual bool executePostStep() = 0;
    virtual bool executePostRun() = 0;

#if NEROLT_MICROSOFT_DESTRUCTOR_SLOT
    // The real destructor, in the slots after the hooks: reached through slot 1 by the host, and
    // directly by code built with the plug-in's own compiler.
    virtual ~NeroltPluginInterface() = default;
#endif
};

// The plain exports every plug-in library offers, as the host looks them up by name.
// They take no arguments and are called without any object.
using CreatePluginFunction = NeroltPluginInterface*(); // "createPlugin": a new object, or null
using PluginTextFunction = const char*();              // the five metadata texts, see below

// Names of the five metadata exports. Each returns static, NUL-terminated text that the host
// must neither modify nor free; it may call them at any time, before any object exists.
inline constexpr const char* kPluginMetadataExports[] = {
    "getPluginName", "getPluginVersion", "getHelpFile", "getPluginDescription", "getAuthor"};
