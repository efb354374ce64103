// call_times.h - how long the plug-in object's operations took, against the step budget.
//
// The real host calls executePreStep and executePostStep once per volume while the scanner goes
// on: both must fit, with the host's own work on the volume, into one repetition time. The step
// budget is what each step hook may take.
#pragma once

#include "host_session.h"
#include "plugin_object_calls.h"

// Notes one call: which operation, of which object, at which time point (0 outside the steps),
// and how long it took.
void noteCallTime(NeroltObjectCall operation, int object, int timePoint, double milliseconds);

// When a step hook's slowest call took longer than the budget: prints the slowest call of each
// operation on standard error and notes a contract violation for each step hook over it.
void checkStepBudget(HostSession& session);

// "0.4 ms", "250 ms", "10.0 s": a duration as the host's messages give it, without a locale.
std::string formatDuration(double milliseconds);
