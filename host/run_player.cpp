// run_player.cpp - the host's side of a run.
#include "run_player.h"

#include <iostream>

namespace {
void callHook(PluginObject& plugin, NeroltObjectCall hook) {
    if (!plugin.call(hook)) {
        std::cerr << "Nerolt: " << nameOfObjectCall(hook) << " of object " << plugin.number()
                  << " returned false\n";
    }
}
} // namespace

void playRun(PluginObject& plugin, HostSession& session) {
    const Scenario& scenario = session.scenario;
    session.currentTimePoint = scenario.startOnCompletedRun ? scenario.expectedTimePoints : 0;

    callHook(plugin, kNeroltExecutePreRun);
    if (!scenario.startOnCompletedRun) {
        for (int timePoint = 1; timePoint <= scenario.stopAtTimePoint; ++timePoint) {
            callHook(plugin, kNeroltExecutePreStep);
            session.currentTimePoint = timePoint;
            callHook(plugin, kNeroltExecutePostStep);
        }
    }
    callHook(plugin, kNeroltExecutePostRun);
}
