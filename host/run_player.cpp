// run_player.cpp - the host's side of a run.
#include "run_player.h"

#include <iostream>

namespace {
// False when the object is gone.
bool callHook(PluginObject& plugin, NeroltObjectCall hook) {
    // A false result is only reported when the object survived the call; a destroyed object is
    // reported as a contract violation instead.
    if (!plugin.call(hook) && !plugin.destroyedByCall()) {
        std::cerr << "Nerolt: " << nameOfObjectCall(hook) << " of object " << plugin.number()
                  << " returned false\n";
    }
    // The result is whether the object still exists, not what the hook returned, so a hook
    // returning false does not stop the run.
    return !plugin.destroyedByCall();
}
} // namespace

bool playRun(PluginObject& plugin, HostSession& session) {
    const Scenario& scenario = session.scenario;
    // On a completed run the time point starts at expectedTimePoints (5 of 5 by default), so the
    // hooks see a finished run.
    session.currentTimePoint = scenario.startOnCompletedRun ? scenario.expectedTimePoints : 0;

    if (!callHook(plugin, kNeroltExecutePreRun)) {
        return false;
    }
    if (!scenario.startOnCompletedRun) {
        for (int timePoint = 1; timePoint <= scenario.stopAtTimePoint; ++timePoint) {
            if (!callHook(plugin, kNeroltExecutePreStep)) {
                return false;
            }
            // The time point advances between the two step hooks: for time point 1, executePreStep
            // sees 0 and executePostStep sees 1.
            session.currentTimePoint = timePoint;
            if (!callHook(plugin, kNeroltExecutePostStep)) {
                return false;
            }
        }
    }
    return callHook(plugin, kNeroltExecutePostRun);
}
