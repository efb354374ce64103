// exit_status.h - what the stand-in host's exit status says, one value per kind of outcome.
//
// The same table is in --help (command_line.cpp) and in the README. A status names who is to
// blame: the plug-in (1, 3 to 6, 9), the user's input (2) or the stand-in host itself (7).
#pragma once

enum ExitStatus : int {
    kExitPlayed = 0,            // the run was played and the plug-in kept the contract
    kExitPluginUnusable = 1,    // not loaded, no createPlugin or no object, initPlugin refused
    kExitBadInput = 2,          // a bad command line or ".roi" file; nothing was run
    kExitContractBroken = 3,    // stack pointer, heap, object layout: see the messages
    kExitPluginCrashed = 4,     // the plug-in crashed the host, or damaged memory that then did
    kExitHookEndedHost = 5,     // an exception escaped a hook, or it called abort or terminate
    kExitServiceNotOffered = 6, // a real host's service that this stand-in host does not offer
    kExitHostFailed = 7,        // the stand-in host itself failed, such as out of memory
    kExitValidationFailed = 8,  // --validate: at least one scenario failed
    kExitHookTimedOut = 9,      // a call into the plug-in did not return within --hook-timeout
};
