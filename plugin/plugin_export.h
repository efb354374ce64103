// plugin_export.h - what Pelmora's library exports besides the six plain functions.
//
// The contract headers (nerolt_*.h) export only the six plain functions, with
// NEROLT_PLUGIN_EXPORT. Pelmora also exports its classes' members and type information, the
// names listed in plugin_library_exports.txt. That choice is Pelmora's own, and made here:
//   PELMORA_EXPORT  on a member function: exported under its decorated name. PelmoraPlugin
//                   puts it on each member the host's binary interface lists, not on the class,
//                   so that the class's own table of virtual operations stays inside.
// It also gives the interface class as a whole this marker (its table of virtual operations is
// part of that binary interface), through the contract's NEROLT_INTERFACE_CLASS_ATTRIBUTES, so
// this header must come before nerolt_plugin_interface.h; pelmora_plugin.h and plugin_exports.h
// include it first.
// The marker only takes effect while the plug-in itself is compiled (PELMORA_BUILDING_PLUGIN);
// a host that includes the shared interface header sees plain declarations.
#pragma once

#if defined(PELMORA_BUILDING_PLUGIN)
#if defined(_WIN32)
#define PELMORA_EXPORT __declspec(dllexport)
#else
#define PELMORA_EXPORT __attribute__((visibility("default")))
#endif
#else
#define PELMORA_EXPORT
#endif

// <typeinfo> before the exported interface class: when GCC for Windows (12) has not seen
// std::type_info by the time it reads an exported class, it also exports the type information of
// every class derived from it, here PelmoraPlugin's, which is no name of the host's binary
// interface (the export table test catches it).
#include <typeinfo>

#if defined(NEROLT_INTERFACE_CLASS_ATTRIBUTES)
#error "plugin_export.h must be included before nerolt_plugin_interface.h"
#endif
#define NEROLT_INTERFACE_CLASS_ATTRIBUTES PELMORA_EXPORT

#include "nerolt_plugin_interface.h"
