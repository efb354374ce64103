// call_times.cpp - the slowest call of each operation, and the step budget.
#include "call_times.h"

#include "plugin_object.h"

#include <array>
#include <cmath>
#include <iostream>
#include <string>

namespace {

// calls counts every call of the operation, while the other three fields describe only the slowest
// call seen so far; timePoint 0 marks a call made outside the steps.
struct SlowestCall {
    long long calls = 0;
    double milliseconds = 0;
    int object = 0;
    int timePoint = 0;
};

// One per operation, in the order of the object's table (delete first).
std::array<SlowestCall, 6> slowest;

// Takes a plain int so that checkStepBudget can test each entry of the table by its index.
bool isStepHook(int operation) {
    return operation == kNeroltExecutePreStep || operation == kNeroltExecutePostStep;
}

// " (time point 2 of 6, object 1)"
std::string describeWhere(const SlowestCall& call, const Scenario& scenario) {
    // A time point of 0 is left out: object 1 at time point 0 gives " (object 1)", and at time
    // point 2 of 6 it gives " (time point 2 of 6, object 1)".
    std::string text = " (";
    if (call.timePoint > 0) {
        text += "time point " + std::to_string(call.timePoint) + " of " +
                std::to_string(scenario.expectedTimePoints) + ", ";
    }
    return text + "object " + std::to_string(call.object) + ")";
}

} // namespace

// The value is rounded to whole tenths and printed as integers, so no locale decimal separator is
// involved: 1234 ms gives tenths 12 and "1.2 s", 250.4 gives "250 ms", and 0.44 gives tenths 4 and
// "0.4 ms".
std::string formatDuration(double milliseconds) {
    if (milliseconds >= 1000) {
        const long long tenths = std::llround(milliseconds / 100);
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
    }
    if (milliseconds >= 10) {
        return std::to_string(std::llround(milliseconds)) + " ms";
    }
    const long long tenths = std::llround(milliseconds * 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ms";
}

void noteCallTime(NeroltObjectCall operation, int object, int timePoint, double milliseconds) {
    // at() throws std::out_of_range for an operation beyond the six entries, rather than writing
    // past the array.
    SlowestCall& call = slowest.at(static_cast<std::size_t>(operation));
    ++call.calls;
    // The first call is always recorded, even at 0 ms; a later call that only ties the slowest
    // keeps the earlier call's object and time point.
    if (call.calls == 1 || milliseconds > call.milliseconds) {
        call.milliseconds = milliseconds;
        call.object = object;
        call.timePoint = timePoint;
    }
}

void checkStepBudget(HostSession& session) {
    const int budget = session.scenario.stepBudgetMilliseconds;
    bool over = false;
    for (int operation = 0; operation < static_cast<int>(slowest.size()); ++operation) {
        const SlowestCall& call = slowest[static_cast<std::size_t>(operation)];
        // Only a step hook that was called at least once and took longer than the budget sets
        // over; a budget of 0 never does, and slow calls of the other operations never trip it.
        over = over || (budget > 0 && isStepHook(operation) && call.calls > 0 &&
                        call.milliseconds > budget);
    }
    if (!over) {
        return;
    }
    // Once either step hook is over budget, every operation that was called is printed, not only
    // the slow ones, so the slow call can be compared with the rest.
    std::cerr << "Nerolt: the slowest call of each operation (step budget "
              << std::to_string(budget) << " ms for executePreStep and executePostStep):\n";
    // In the order a run makes them.
    for (const NeroltObjectCall operation :
         {kNeroltInitPlugin, kNeroltExecutePreRun, kNeroltExecutePreStep, kNeroltExecutePostStep,
          kNeroltExecutePostRun, kNeroltDeleteObject}) {
        const SlowestCall& call = slowest[static_cast<std::size_t>(operation)];
        // An operation never called has no slowest call to show.
        if (call.calls == 0) {
            continue;
        }
        const bool overBudget = isStepHook(operation) && call.milliseconds > budget;
        std::cerr << "Nerolt:   " << nameOfObjectCall(operation) << ": "
                  << formatDuration(call.milliseconds) << describeWhere(call, session.scenario)
                  << (overBudget ? ", over the budget" : "") << '\n';
        if (overBudget) {
            // Each step hook over the budget adds its own violation, so a slow executePreStep and
            // a slow executePostStep give two.
            session.contractViolations.push_back(
                std::string(nameOfObjectCall(operation)) + " took " +
                formatDuration(call.milliseconds) + describeWhere(call, session.scenario) +
                ", over the step budget of " + std::to_string(budget) +
                " ms: the real host calls the step hooks once per volume while the scanner goes "
                "on, and a slow step makes it fall behind. Keep the step hooks short; do slow "
                "work in executePostRun, or on a thread of the plug-in's own that calls no host "
                "service");
        }
    }
}
