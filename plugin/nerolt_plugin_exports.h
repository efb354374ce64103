// nerolt_plugin_exports.h - the six plain functions every plug-in library exports, and the marker
// that exports them.
//
// The host finds these functions by name in the library it loaded. They are plain C functions
// (no C++ name decoration) with the C calling convention, take no arguments and are called
// without any object. Define all six in one source file of your plug-in, each exactly as
// declared here, marker and calling convention included:
//
//     NeroltPluginInterface* NEROLT_PLUGIN_CALL createPlugin() { ... }
//
// Export these six and nothing else: the host reaches everything else through the object that
// createPlugin returns. On Linux compile with -fvisibility=hidden, so that only what carries the
// marker is exported; a Windows DLL exports only what carries it anyway.
#pragma once

#include "nerolt_plugin_interface.h"

// The export marker: C linkage (the plain name), and exported from the library.
#if defined(_WIN32)
#define NEROLT_PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define NEROLT_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The calling convention the host calls them with: cdecl, the default of every 32-bit Windows
// compiler, spelled out so that a build whose default is another one (/Gz) still matches.
#if defined(_WIN32) && (defined(_M_IX86) || defined(__i386__))
#define NEROLT_PLUGIN_CALL __cdecl
#else
#define NEROLT_PLUGIN_CALL
#endif

// Called by the host whenever it wants a new plug-in object, usually once per session, before
// initPlugin. Return a new object of your class (`new (std::nothrow) YourPlugin`), or null when
// there is no memory; never throw. Keep no pointer to it: the host owns the object from now on
// and ends it with `delete`, which runs your destructor and frees the memory inside your library.
NEROLT_PLUGIN_EXPORT NeroltPluginInterface* NEROLT_PLUGIN_CALL createPlugin();

// The metadata the host shows about the plug-in. The host may call them at any time, before any
// object exists and before initPlugin, from any thread. Each returns NUL-terminated text with
// static storage (a string literal): the same address on every call, valid while the library is
// loaded. The host neither modifies nor frees it. They must not fail, throw or call the host.
NEROLT_PLUGIN_EXPORT const char* NEROLT_PLUGIN_CALL getPluginName();    // a short name
NEROLT_PLUGIN_EXPORT const char* NEROLT_PLUGIN_CALL getPluginVersion(); // such as "1.0"
// The file name of the plug-in's help page, an HTML file installed beside the library.
NEROLT_PLUGIN_EXPORT const char* NEROLT_PLUGIN_CALL getHelpFile();
// What the plug-in does, as HTML (<b>, <i>, <br>).
NEROLT_PLUGIN_EXPORT const char* NEROLT_PLUGIN_CALL getPluginDescription();
// Who made it, as HTML: "<i>Your Name</i>, Your Company".
NEROLT_PLUGIN_EXPORT const char* NEROLT_PLUGIN_CALL getAuthor();
