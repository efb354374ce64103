// validator.h - Nerolt --validate: the scenarios a plug-in should pass, with a report.
#pragma once

#include "command_line.h"

#include <string>

// Plays every scenario (or the one that line.validateScenario names) against the plug-in of
// line.scenario, each in a new process of this host
// (`hostPath`: argv[0], used only when the running executable cannot be found otherwise), so that
// a crash fails that scenario and not the report. Prints one line per scenario on standard
// output, with what went wrong and the fix, and a summary. Whatever the plug-in saves goes to a
// private temporary folder, removed at the end. Returns kExitPlayed when every scenario passed,
// kExitValidationFailed otherwise (kExitHostFailed when the host itself could not run them).
// With line.listScenarios, only names the scenarios. A stop (Ctrl-C, SIGTERM, the console closed)
// ends the running scenario's process, removes the folder and ends the validator.
int validatePlugin(const std::string& hostPath, const CommandLine& line);
