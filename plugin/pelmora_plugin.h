// pelmora_plugin.h - the Pelmora plug-in object that the host drives.
//
// The host creates it through createPlugin (plugin_exports.h), calls initPlugin once, runs the
// run hooks for as many runs as it performs and deletes it through NeroltPluginInterface.
// initPlugin is written in init_plugin.cpp; the four run hooks, which do the merge, in
// merge/run_hooks.cpp.
#pragma once

#include "plugin_export.h" // first: it marks the interface class for export

#include "../merge/boxed_voxel_lists.h"
#include "nerolt_plugin_interface.h"

// The export marker sits on each member the host's binary interface lists, not on the class: a
// class marked as a whole would also export its table of virtual operations, which the host must
// not see. plugin_library_exports.txt lists what the library exports.
class PelmoraPlugin final : public NeroltPluginInterface {
public:
    PELMORA_EXPORT PelmoraPlugin();
    // The object owns its voxel lists and the host never copies it.
    PelmoraPlugin(const PelmoraPlugin&) = delete;
    PelmoraPlugin& operator=(const PelmoraPlugin&) = delete;
    // Releases the gathered voxel lists. Never touches the shared host table.
    PELMORA_EXPORT ~PelmoraPlugin() override;

    PELMORA_EXPORT bool initPlugin() override;
    PELMORA_EXPORT bool executePreRun() override;
    PELMORA_EXPORT bool executePreStep() override;
    PELMORA_EXPORT bool executePostStep() override;
    PELMORA_EXPORT bool executePostRun() override;

private:
    // The voxels gathered by executePostRun: empty until the first completed run, then exactly
    // one list ("list 0") holding the voxels of the latest gathering, with the box around them.
    pelmora::BoxedVoxelLists roiVoxelLists;

    friend struct PelmoraPluginProbe; // lets the tests read roiVoxelLists
};
