// plugin_export.h - what Pelmora's library exports besides the six plain functions.
//
// The contract headers (nerolt_*.h) export only the six plain functions, with
// NEROLT_PLUGIN_EXPORT. Pelmora also exports its classes' members and type information, the
// names listed in plugin_library_exports.txt. That choice is Pelmora's own, and made here:
//   PELMORA_EXPORT  on a class: its members (and, on Windows, its decorated names) are exported.
// It also gives the interface class this marker, through the contract's
// NEROLT_INTERFACE_CLASS_ATTRIBUTES, so this header must come before nerolt_plugin_interface.h;
// pelmora_plugin.h and plugin_exports.h include it first.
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

#if defined(NEROLT_INTERFACE_CLASS_ATTRIBUTES)
#error "plugin_export.h must be included before nerolt_plugin_interface.h"
#endif
#define NEROLT_INTERFACE_CLASS_ATTRIBUTES PELMORA_EXPORT

#include "nerolt_plugin_interface.h"
