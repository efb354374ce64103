// load_failure.h - why a plug-in library cannot be used, said in its author's words: what is
// wrong with the file, and how to build it instead. The system's own message is kept for what
// the host cannot explain.
#pragma once

#include <functional>
#include <string>

// Why the library at `path` did not load; `systemError` is what the system said.
std::string explainLoadFailure(const std::string& path, const std::string& systemError);

// Why the loaded library at `path` has no createPlugin, and the fix: names such as
// "createPlugin@0" or a C++-mangled name that it exports instead. `exported` tells whether the
// loaded library exports a name.
std::string explainMissingCreatePlugin(const std::string& path,
                                       const std::function<bool(const char*)>& exported);
