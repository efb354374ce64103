// plugin_exports.h - Pelmora's six plain exports.
//
// They are declared, with the marker that exports them, in the contract header
// nerolt_plugin_exports.h, which every plug-in shares; plugin_exports.cpp defines them. Exactly
// these six functions cross the boundary by name; everything else the host reaches through the
// object that createPlugin returns. Pelmora's createPlugin returns null when memory runs out, and
// no exception ever leaves it.
#pragma once

#include "plugin_export.h"

#include "nerolt_plugin_exports.h"
