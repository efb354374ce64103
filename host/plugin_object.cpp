// plugin_object.cpp - calling a plug-in object and checking each call.
#include "plugin_object.h"

#include "counted.h"
#include "platform/crash_report.h"
#include "platform/heap_census.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

// What a moved stack pointer means. The callee pops its own arguments in Microsoft's calling
// convention, so after the call the stack pointer must be where it was before.
std::string describeDrift(int drift) {
    if (drift < 0) {
        return "left " + counted(-drift, "byte") +
               " on the host's stack that the calling convention says it must pop (the "
               "real host would crash)";
    }
    return "popped " + counted(drift, "byte") +
           " off the host's stack that were not its own (the real host would crash)";
}

std::string servicesCalled(const HostSession& session) {
    if (session.servicesCalledInCall.empty()) {
        return "no host service";
    }
    std::string list;
    for (const char* name : session.servicesCalledInCall) {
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
    const NeroltCallOutcome outcome = callAndCheck(operation);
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
    session_.servicesCalledInCall.clear();
    setCrashContext(what.c_str());
    try {
        neroltCallPluginObject(object_, operation, session_.scenario.stackOffset, &outcome);
    } catch (const std::exception& error) {
        // Only where the host's calls are compiled for the plug-in's own C++ run time (Linux):
        // with Microsoft's, an exception cannot cross into the host and ends the process.
        session_.contractViolations.push_back("an exception escaped " + what + ": " + error.what());
    } catch (...) {
        session_.contractViolations.push_back("an exception escaped " + what);
    }
    setCrashContext(nullptr);

    if (outcome.stackMeasured != 0 && outcome.stackDrift != 0) {
        session_.contractViolations.push_back(what + " " + describeDrift(outcome.stackDrift));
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
