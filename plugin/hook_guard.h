// hook_guard.h - the boundary between a hook and the host.
//
// Whatever goes wrong inside a hook (memory running out while a list grows, an out-of-range
// error, a host service that is missing) must not reach the host as an exception: the host is a
// real-time analysis program, and an exception crossing into it ends the user's session. The
// guard turns each into one log line and the hook's usual result, true.
#pragma once

#include "../merge/run_log_lines.h"
#include "host_calls.h"

#include <cstdio>
#include <exception>
#include <new>

namespace pelmora {

namespace detail {
// Formats without allocating: the error may be that memory ran out. `Format`, one of the lines
// of run_log_lines.h with one "%s", is a template argument so that the compiler checks it against
// the argument as it checks a literal.
template <const char* Format>
void logFailure(const char* detail) noexcept {
    try {
        char line[kHostTextBufferSize];
        std::snprintf(line, sizeof line, Format, detail);
        logText(line);
    } catch (...) {
        // The host's log itself failed; there is no one left to tell.
    }
}

// Logs the out-of-memory lines; a failure of the log itself is dropped, as in logFailure.
inline void logOutOfMemory() noexcept {
    try {
        logText(kOutOfMemoryLine);
        logText(kOutOfMemoryAdviceLine);
    } catch (...) {
    }
}
} // namespace detail

// Runs a hook's body. Without tLogText the plug-in cannot tell the user anything, so the hook
// does nothing. Always returns true, the result every run hook gives.
template <typename Body>
bool guardHook(Body&& body) noexcept {
    if (hostApi.tLogText == nullptr) {
        return true;
    }
    try {
        body();
    } catch (const MissingHostService& missing) {
        detail::logFailure<kHostServiceMissingLine>(missing.what());
    } catch (const std::bad_alloc&) {
        detail::logOutOfMemory();
    } catch (const std::exception& error) {
        detail::logFailure<kPluginErrorLine>(error.what());
    } catch (...) {
        detail::logFailure<kPluginErrorLine>(kUnknownErrorText);
    }
    return true;
}

} // namespace pelmora
