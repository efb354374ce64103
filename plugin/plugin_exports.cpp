// plugin_exports.cpp - the factory and the five metadata texts.
#include "plugin_exports.h"

#include "pelmora_plugin.h"
#include "plugin_identity.h"

#include <new>

namespace {
const char kDescriptionText[] =
    "This simple plugin shows how to access Nerolt data for custom processing at each time step "
    "during real-time processing. Use its source code to get started with writing your own "
    "plugins.<br>";

// The description is reached through a writable pointer to the constant text, so that a plug-in
// derived from this one can point it elsewhere before the host asks. Pelmora never does.
const char* pluginDescription = kDescriptionText;
} // namespace

NeroltPluginInterface* NEROLT_PLUGIN_CALL createPlugin() {
    // The nothrow form yields null instead of throwing std::bad_alloc, and the constructor
    // cannot throw: the host gets an object or null, never an exception across the boundary.
    return new (std::nothrow) PelmoraPlugin();
}

const char* NEROLT_PLUGIN_CALL getPluginName() {
    return "Pelmora";
}
const char* NEROLT_PLUGIN_CALL getPluginVersion() {
    return PELMORA_VERSION; // the project's version, from the top-level CMakeLists.txt
}
const char* NEROLT_PLUGIN_CALL getHelpFile() {
    return "PelmoraPluginHelpindex.html";
}
const char* NEROLT_PLUGIN_CALL getPluginDescription() {
    return pluginDescription;
}
const char* NEROLT_PLUGIN_CALL getAuthor() {
    return "<i>" PELMORA_AUTHOR "</i>, " PELMORA_COMPANY;
}
