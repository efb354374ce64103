// session_player.h - the plug-in objects' lives: created, linked, run, deleted.
#pragma once

#include "host_session.h"
#include "nerolt_plugin_interface.h"

// Creates the scenario's plug-in objects with `createPlugin`, all at once (as a host with several
// plug-in windows open) or each after the previous one was deleted, links each to the host with
// initPlugin, plays every run with them and deletes them. With the scenario's heap check, the
// C run time's heap is counted before the objects are created and after they are deleted.
// Returns false, after saying why on standard error, when createPlugin gave no object or
// initPlugin refused the host; contract violations are left in the session.
bool playObjects(CreatePluginFunction& createPlugin, HostSession& session);
