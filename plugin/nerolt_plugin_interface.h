// nerolt_plugin_interface.h - the contract between the Nerolt host and any plug-in: the class
// the host drives.
//
// Copy this file, nerolt_plugin_exports.h and nerolt_host_services.h into your plug-in; they
// need nothing else (docs/writing-a-plugin.md walks through a whole plug-in). They are written in
// C++17 (compile with -std=c++17 or /std:c++17) and need only the compiler.
//
// HOW THE HOST MEETS A PLUG-IN. The host never links against a plug-in. It loads the library,
// finds the six plain functions of nerolt_plugin_exports.h by name, asks `createPlugin` for one
// object of a class derived from NeroltPluginInterface, and from then on calls the object's
// operations below. It calls them on its own thread, one at a time, never two at once.
//
// RULES OF THE BINARY INTERFACE, for a plug-in built with another compiler than the host's.
// The host does not know your class. It reaches an operation by its POSITION in a list of
// function addresses that the compiler stores in every object of a class with `virtual`
// operations (the "table of virtual operations", or vtable): the host's call of initPlugin is
// "take the object's list, call its 2nd entry". So:
//   1. Derive your class publicly from NeroltPluginInterface, from it alone, and not `virtual`.
//   2. Override the five operations with exactly these signatures (`bool`, no arguments). You
//      may add members and non-virtual functions freely; virtual operations of your own go after
//      the host's and the host never calls them.
//   3. Never edit this header: reordering, adding or removing an operation moves the positions.
//   4. Let no exception leave any operation or export: the host is built by another compiler and
//      cannot catch it, so it ends the host and the user's session. Catch everything inside.
//   5. The host is a 32-bit Windows program: build a 32-bit (i686) DLL. Link the C and C++ run
//      time statically (MinGW: -static; Microsoft's compiler: /MT): the host's folder has no
//      libstdc++-6.dll, and Windows refuses a DLL that needs one ("error 126").
//   6. Memory crosses the boundary in neither direction. Your object is created in your library
//      (createPlugin) and freed there too, when the host's `delete` runs your destructor. Free
//      nothing the host gave you, and keep no pointer the host handed to a call after it returns.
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
// (__thiscall: the object's address in the ECX register, arguments on the stack, removed from the
// stack by the called function. AL: the lowest byte of the EAX register, where a bool comes back.)
//
// Microsoft's compiler gives a virtual destructor that ONE slot. GCC and clang for MinGW follow
// the Itanium C++ ABI instead, which gives it TWO (the complete and the deleting destructor), so
// every hook would sit one slot lower than the host expects: the host's initPlugin call would
// land in the deleting destructor. For those compilers the header below fills slot 1 itself with
// a function shaped exactly like Microsoft's deleting destructor, and moves the real destructor
// behind the hooks, where the host never looks. A plug-in class derived from
// NeroltPluginInterface writes its destructor and its overrides as usual and pays nothing for it;
// Linux builds and builds with Microsoft's compiler are laid out as before. This is why rule 1
// matters: a class NOT derived from NeroltPluginInterface, built with MinGW, has GCC's layout and
// crashes the host.
#pragma once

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

// Attributes for the class itself, empty unless a library defines the macro before it includes
// this header. A plug-in needs none: the host reaches the class only through the object that
// createPlugin returns, never by name, so a plug-in exports nothing of it.
#if !defined(NEROLT_INTERFACE_CLASS_ATTRIBUTES)
#define NEROLT_INTERFACE_CLASS_ATTRIBUTES
#endif

class NEROLT_INTERFACE_CLASS_ATTRIBUTES NeroltPluginInterface {
public:
    // The host's binary interface lists these three members, so they are declared explicitly
    // although there is nothing to construct or copy.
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

    // Slot 2. Called by the host once per object, after `createPlugin` and before any run hook.
    // Find the host's services here (nerolt_host_services.h: by name, in the host executable),
    // then ask the host's version with tGetVersionOfNerolt and refuse a host too old for you.
    // True: the plug-in can work with this host. False: it cannot; the host then runs no hook on
    // the object and deletes it.
    virtual bool initPlugin() = 0;

    // Slots 3 to 6: the run hooks. For each run the host calls executePreRun at the start, then
    // executePreStep and executePostStep around every time point, then executePostRun at the end.
    // A run that is already complete when the plug-in is started gets executePreRun, with the
    // current time point already equal to the expected number, and executePostRun when the host
    // ends it, and no step hooks in between. The host may play several runs with one object.
    //
    // Return true. Tell the user about problems in the host's log (tLogText): a false result
    // tells the user nothing (the stand-in host notes it and plays on). The host waits for each
    // hook on its own thread, so a slow hook holds up the analysis in real time: keep the step
    // hooks short, do long work in executePostRun, and ask the user only through the host's
    // dialogs.
    //
    // THE TIME BUDGET. The scanner delivers a volume every repetition time (TR, usually 1 to 3
    // seconds), and the host must analyse each volume before the next one arrives. So
    // executePreStep and executePostStep may take at most 200 ms each: both together 400 ms,
    // which leaves the rest of the shortest TR in use (1 s) to the host's own work. The stand-in
    // host measures every step hook against this budget (its option --step-budget). Any call
    // that has not returned after 10 s is a hang: the stand-in host ends there
    // (--hook-timeout), as the real host loses the session.
    //
    // HOW executePostRun TELLS A COMPLETED RUN FROM AN ABORTED ONE: compare tGetCurrentTimePoint()
    // with tGetExpectedNrOfTimePoints(). Equal: the run completed. Smaller: it was stopped before
    // its last time point. executePostRun is called either way.
    //
    // THREADS. The hooks, initPlugin and the destructor are called on the host's thread. A
    // thread you start must not call the host's services (nerolt_host_services.h), and must have
    // ended (joined) before the destructor of the object that started it returns: the host may
    // unload the library right after, under the thread's feet. Nothing of yours runs at load or
    // unload: no global object with a constructor that calls the host, nothing in DllMain.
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

// How the host finds the plain exports of nerolt_plugin_exports.h: by these names, as functions
// of these types, which take no arguments and are called without any object.
using CreatePluginFunction = NeroltPluginInterface*(); // "createPlugin": a new object, or null
using PluginTextFunction = const char*();              // the five metadata texts

// Names of the five metadata exports, in the order the host shows them.
inline constexpr const char* kPluginMetadataExports[] = {
    "getPluginName", "getPluginVersion", "getHelpFile", "getPluginDescription", "getAuthor"};
