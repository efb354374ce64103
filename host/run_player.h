// run_player.h - playing one run against a plug-in object.
#pragma once

#include "host_session.h"
#include "plugin_object.h"

// Calls the run hooks as the real host does: executePreRun, then executePreStep and
// executePostStep around every time point until the run stops, then executePostRun. On a run
// that is already complete the host only starts and ends it. The session's current time point
// follows the run. A hook that returns false is reported on standard error. False when a hook
// destroyed the object (a contract violation says so) and the run could not go on.
bool playRun(PluginObject& plugin, HostSession& session);
