// validator.h - Nerolt --validate: the scenarios a plug-in should pass, with a report.
#pragma once

#include <string>

// Plays every scenario against the plug-in at `pluginPath`, each in a new process of this host
// (`hostPath`: argv[0], used only when the running executable cannot be found otherwise), so that
// a crash fails that scenario and not the report. Prints one line per scenario on standard
// output, with what went wrong and the fix, and a summary. Whatever the plug-in saves goes to a
// private temporary folder, removed at the end. Returns kExitPlayed when every scenario passed,
// kExitValidationFailed otherwise (kExitHostFailed when the host itself could not run them).
int validatePlugin(const std::string& hostPath, const std::string& pluginPath);
