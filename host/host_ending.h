// host_ending.h - ending the host at once, when the real host could not go on either.
#pragma once

#include "exit_status.h"

#include <string>

// Prints what the plug-in logged so far, the contract violations noted so far and then
// "Nerolt: <report>" on standard error, and ends the process with `status` at once: no further
// call reaches the plug-in, not even delete.
[[noreturn]] void endHostNow(ExitStatus status, const std::string& report);

// The contract violations noted in the session, one "Nerolt: contract violation: ..." line each.
void printContractViolations();
