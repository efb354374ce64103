// plugin_object.cpp - calling a plug-in object and checking each call.
#include "plugin_object.h"

#include "call_times.h"
#include "call_watchdog.h"
#include "contract_rules.h"
#include "counted.h"
#include "host_ending.h"
#include "platform/crash_report.h"
#include "platform/heap_census.h"
#include "plugin_warnings.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

namespace {

// What every report of a wrongly laid-out object ends with.
constexpr const char* kGccLayoutExplained =
    "The object is laid out as GCC lays it out (two destructors first), not as the host's "
    "compiler does: derive the class from NeroltPluginInterface of the contract header, which "
    "lays out the first slot as the host calls it";

// The address of an object's table of operations, which its first bytes hold.
const void* tableOf(const NeroltPluginInterface* object) {
    const void* table = nullptr;
    std::memcpy(&table, static_cast<const void*>(object), sizeof table);
    return table;
}

// What a moved stack pointer means. The callee pops its own arguments in Microsoft's calling
// convention, so after the call the stack pointer must be where it was before.
std::string describeDrift(NeroltObjectCall operation, int drift) {
    if (operation == kNeroltDeleteObject && drift == -4) {
        // The flags the host pushes for its delete were left: the slot it called holds a
        // destructor that takes none, the second of GCC's two.
        return "left the 4 bytes of the deleting flags on the host's stack: the host's delete "
               "reached a destructor that takes no flags. " +
               std::string(kGccLayoutExplained);
    }
    if (drift < 0) {
        return "left " + counted(-drift, "byte") +
               " on the host's stack that the calling convention says it must pop (the "
               "real host would crash)";
    }
    return "popped " + counted(drift, "byte") +
           " off the host's stack that were not its own (the real host would crash)";
}

std::string servicesCalled(const HostSession& session) {
    const std::vector<const char*> called = session.servicesCalledInCall();
    if (called.empty()) {
        return "no host service";
    }
    std::string list;
    for (const char* name : called) {
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    return "host services " + list;
}

} // namespace

const char* nameOfObjectCall(NeroltObjectCall operation) {
    switch (operation) {
    case kNeroltDeleteObject:
        return "delete";
    case kNeroltInitPlugin:
        return "initPlugin";
    case kNeroltExecutePreRun:
        return "executePreRun";
    case kNeroltExecutePreStep:
        return "executePreStep";
    case kNeroltExecutePostStep:
        return "executePostStep";
    case kNeroltExecutePostRun:
        return "executePostRun";
    }
    return "an unknown operation";
}

PluginObject::PluginObject(NeroltPluginInterface* object, int number, HostSession& session)
    : object_(object), number_(number), session_(session) {}

PluginObject::~PluginObject() {
    deleteObject();
}

bool PluginObject::call(NeroltObjectCall operation) {
    if (object_ == nullptr) {
        return false;
    }
    const void* tableBefore = tableOf(object_);
    const bool onTheHeap = isHeapBlockInUse(object_);
    const NeroltCallOutcome outcome = callAndCheck(operation);
    // A call into a live object neither frees it nor changes its table: only a destructor does
    // (a base class's destructor sets the base's table, and a freed block may get the heap's own
    // notes in its first bytes).
    const bool freed = onTheHeap && !isHeapBlockInUse(object_);
    if (freed || tableOf(object_) != tableBefore) {
        session_.contractViolations.push_back(
            describe(operation) + " reached a destructor, not " + nameOfObjectCall(operation) +
            (freed ? ": the call freed the object. "
                   : ": the object's table of operations changed during the call. ") +
            kGccLayoutExplained);
        trace(operation, outcome, ": destroyed the object");
        object_ = nullptr; // gone: the host must not call or delete it again
        destroyed_ = true;
        return false;
    }
    trace(operation, outcome,
          std::string(" returned ") + (outcome.returned != 0 ? "true" : "false"));
    return outcome.returned != 0;
}

void PluginObject::deleteObject() {
    if (object_ == nullptr) {
        return;
    }
    const bool countHeap = session_.scenario.checkHeap;
    const HeapCensus before = countHeap ? takeHeapCensus() : HeapCensus{};
    const NeroltCallOutcome outcome = callAndCheck(kNeroltDeleteObject);
    object_ = nullptr;
    checkObjectThreadsEnded(session_, number_);
    std::string freed;
    if (countHeap) {
        const HeapCensus after = takeHeapCensus();
        freed = ", which freed " + counted(before.bytesInUse - after.bytesInUse, "byte") + " in " +
                counted(before.blocksInUse - after.blocksInUse, "block");
    }
    trace(kNeroltDeleteObject, outcome, ": deleted" + freed);
}

NeroltCallOutcome PluginObject::callAndCheck(NeroltObjectCall operation) {
    const std::string what = describe(operation);
    NeroltCallOutcome outcome{};
    session_.startCallIntoPlugin();
    // A step hook's time point: executePreStep comes before the host moves on to it.
    const int timePoint = operation == kNeroltExecutePreStep    ? session_.currentTimePoint + 1
                          : operation == kNeroltExecutePostStep ? session_.currentTimePoint
                                                                : 0;
    const std::string where = timePoint > 0
                                  ? " (time point " + std::to_string(timePoint) + " of " +
                                        std::to_string(session_.scenario.expectedTimePoints) + ")"
                                  : std::string();
    std::optional<WatchedCall> watched(std::in_place, what, where);
    // Only where the host's calls are compiled for the plug-in's own C++ run time (Linux) can an
    // exception reach the host; with Microsoft's, it ends the process (platform/crash_report.h).
    // Either way the real host would end, so this one ends too.
    const std::string ended = what + " ended the host: an exception escaped it";
    const std::string rule = "; no exception may leave a hook (catch it inside)";
    const auto threadsBefore = threadsNow();
    const ConsoleSizes console = consoleSizesBeforeCall(session_);
    noteCallInProgress(nameOfObjectCall(operation), number_);
    try {
        neroltCallPluginObject(object_, operation, session_.scenario.stackOffset, &outcome);
    } catch (const std::exception& error) {
        endHostNow(kExitHookEndedHost, ended + " (" + error.what() + ")" + rule);
    } catch (...) {
        endHostNow(kExitHookEndedHost, ended + rule);
    }
    noteCallTime(operation, number_, timePoint, watched->milliseconds());
    watched.reset();
    noteCallInProgress(nullptr, number_);
    noteThreadsStarted(session_, threadsBefore, number_, nameOfObjectCall(operation),
                       operation != kNeroltExecutePreStep && operation != kNeroltExecutePostStep);
    checkConsoleAfterCall(session_, console, what);

    if (outcome.stackMeasured != 0 && outcome.stackDrift != 0) {
        session_.contractViolations.push_back(what + " " +
                                              describeDrift(operation, outcome.stackDrift));
    }
    return outcome;
}

std::string PluginObject::describe(NeroltObjectCall operation) const {
    return std::string(nameOfObjectCall(operation)) + " of object " + std::to_string(number_);
}

void PluginObject::trace(NeroltObjectCall operation, const NeroltCallOutcome& outcome,
                         const std::string& result) const {
    if (!session_.scenario.traceCalls) {
        return;
    }
    std::cerr << "Nerolt: " << describe(operation) << result << "; " << servicesCalled(session_);
    if (outcome.stackMeasured != 0) {
        std::cerr << "; stack " << outcome.stackOffsetAtCall << " bytes past a 16-byte boundary, "
                  << outcome.stackDrift << " bytes moved";
    }
    std::cerr << '\n';
}
