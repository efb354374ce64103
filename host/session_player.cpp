// session_player.cpp - creating, running and deleting plug-in objects.
#include "session_player.h"

#include "call_watchdog.h"
#include "contract_rules.h"
#include "counted.h"
#include "platform/heap_census.h"
#include "plugin_object.h"
#include "run_player.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string describeVersion(const Scenario& scenario) {
    if (!scenario.version) {
        return "a host that reports no version";
    }
    return "host version " + std::to_string(scenario.version->major) + "." +
           std::to_string(scenario.version->minor) + "." +
           std::to_string(scenario.version->subVersion);
}

std::string describeRun(const Scenario& scenario) {
    std::string text = "a run of " + counted(scenario.expectedTimePoints, "time point");
    if (scenario.startOnCompletedRun) {
        text += ", already complete";
    } else if (scenario.stopAtTimePoint < scenario.expectedTimePoints) {
        text += ", stopping after " + std::to_string(scenario.stopAtTimePoint);
    }
    return text + ", with " + counted(static_cast<long long>(scenario.rois.size()), "ROI");
}

bool askedForVersion(const HostSession& session) {
    for (const char* service : session.servicesCalledInCall()) {
        if (std::string(service) == "tGetVersionOfNerolt") {
            return true;
        }
    }
    return false;
}

// Links one object to the host; says on standard error what initPlugin did. False when the
// object cannot be played: it refused, or the call destroyed it.
bool linkObject(PluginObject& object, HostSession& session) {
    const bool accepted = object.call(kNeroltInitPlugin);
    if (object.destroyedByCall()) {
        return false; // a contract violation says why
    }
    const std::string which = " (object " + std::to_string(object.number()) + ")";
    const std::string services =
        "; the plug-in called " + counted(session.serviceCalls, "host service");
    if (!askedForVersion(session)) {
        // Only what was asked can be accepted. A host compiled as the real one also gets here
        // when its call reached another function of an object laid out the wrong way.
        if (accepted) {
            std::cerr << "Nerolt: initPlugin returned true without asking the host's version "
                         "(tGetVersionOfNerolt)"
                      << which << '\n';
        } else {
            std::cerr << "Nerolt: initPlugin refused this host without asking its version "
                         "(tGetVersionOfNerolt)"
                      << which << services << '\n';
        }
        return accepted;
    }
    if (!accepted) {
        std::cerr << "Nerolt: initPlugin refused this host (" << describeVersion(session.scenario)
                  << ")" << which << services << '\n';
        return false;
    }
    std::cerr << "Nerolt: initPlugin accepted " << describeVersion(session.scenario) << which
              << '\n';
    return true;
}

// Objects `first` to `first + count - 1`, alive together.
bool playGeneration(CreatePluginFunction& createPlugin, int first, int count,
                    HostSession& session) {
    const Scenario& scenario = session.scenario;
    std::vector<std::unique_ptr<PluginObject>> objects;
    for (int number = first; number < first + count; ++number) {
        const auto threadsBefore = threadsNow();
        noteCallInProgress("createPlugin", number);
        NeroltPluginInterface* created = nullptr;
        {
            WatchedCall watched("createPlugin", "");
            created = createPlugin();
        }
        noteCallInProgress(nullptr, number);
        noteThreadsStarted(session, threadsBefore, number, "createPlugin", true);
        if (created == nullptr) {
            std::cerr << "Nerolt: error: createPlugin returned no object\n";
            return false;
        }
        objects.push_back(std::make_unique<PluginObject>(created, number, session));
        if (!linkObject(*objects.back(), session)) {
            return false;
        }
    }

    if (!scenario.infoOnly) {
        std::cerr << "Nerolt: playing " << describeRun(scenario) << '\n';
        for (int run = 0; run < scenario.runs; ++run) {
            for (auto& object : objects) {
                if (!playRun(*object, session)) {
                    return false;
                }
            }
        }
    }
    return true; // the objects are deleted on the way out, in creation order
}

// What the objects' lives did to the heap: damage, or blocks they left behind.
void checkHeap(const HeapCensus& before, const HeapCensus& after, const std::string& objects,
               std::size_t violationsBefore, HostSession& session) {
    if (!after.intact) {
        session.contractViolations.push_back("the heap is damaged after the life of " + objects);
    }
    // The host's notes of earlier violations are on the heap too: count only a clean life.
    gatherNotedViolations(session);
    if (session.contractViolations.size() != violationsBefore) {
        return;
    }
    const long long bytes = after.bytesInUse - before.bytesInUse;
    const long long blocks = after.blocksInUse - before.blocksInUse;
    if (bytes != 0 || blocks != 0) {
        session.contractViolations.push_back(objects + " left " + counted(bytes, "byte") + " in " +
                                             counted(blocks, "block") +
                                             " on the heap after delete");
    }
}

} // namespace

bool playObjects(CreatePluginFunction& createPlugin, HostSession& session) {
    const Scenario& scenario = session.scenario;
    const int generations = scenario.objectsInTurn ? scenario.objects : 1;
    const int perGeneration = scenario.objectsInTurn ? 1 : scenario.objects;

    for (int generation = 0; generation < generations; ++generation) {
        const int first = generation * perGeneration + 1;
        const std::string objects = perGeneration == 1
                                        ? "object " + std::to_string(first)
                                        : "objects " + std::to_string(first) + " to " +
                                              std::to_string(first + perGeneration - 1);
        const std::size_t violationsBefore = session.contractViolations.size();
        const HeapCensus before = scenario.checkHeap ? takeHeapCensus() : HeapCensus{};
        const bool played = playGeneration(createPlugin, first, perGeneration, session);
        if (scenario.checkHeap) {
            checkHeap(before, takeHeapCensus(), objects, violationsBefore, session);
        }
        if (!played) {
            return false;
        }
    }
    return true;
}
