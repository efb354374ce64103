// plugin_warnings.h - what a plug-in does that works here but not as its author means it in the
// real host: console output no one sees, log texts too long, with markup the log does not show,
// or with bytes that are not text in the host's code page. Each is said once, as a warning on
// standard error ("Nerolt: warning: ..."), and fails nothing.
#pragma once

#include "host_session.h"

// Checks one text handed to tLogText, during `context` (such as "executePreRun of object 1").
void checkLogText(HostSession& session, const char* text, const char* context);

// What the host wrote itself to standard output for a log line of `shown` bytes.
void countLogOutput(HostSession& session, std::size_t shown, std::size_t lineFeeds);

// Around a call into the plug-in: what its standard output and error files held before, and
// whether the call wrote to them itself (only seen where they are files, as in the validator).
struct ConsoleSizes {
    long long output = -1;
    long long error = -1;
};
ConsoleSizes consoleSizesBeforeCall(HostSession& session);
void checkConsoleAfterCall(HostSession& session, const ConsoleSizes& before,
                           const std::string& call);
