// contract_rules.h - the rules of the host's contract that are checked as the plug-in runs, not
// only stated: services are called from the host's thread, inside a call into the plug-in and
// never while the library loads or unloads; indices stay in the ranges the host gave; the
// threads a plug-in starts end before the object that started them is deleted.
//
// The services check the cheap part themselves (a compare of the calling thread, an index
// against a size) and call these only when a rule is broken, so keeping the rules costs the
// plug-in nothing per voxel.
#pragma once

#include "host_session.h"
#include "platform/process_threads.h"

#include <vector>

// Around loading and unloading the plug-in library: a service called in between comes from a
// global constructor or destructor, or the library's entry routine.
void beginLibraryPhase(HostSession& session, const char* phase);
void endLibraryPhase(HostSession& session);

// A service called where the host did not expect it (serviceThread did not match). On the host's
// own thread, while the library loads or unloads: noted, and the service answers (true). On any
// other thread: noted without touching the session, whose state belongs to the host's thread,
// and the service does nothing (false): it writes no text, returns 0 and leaves every buffer as
// it was, but an empty text in a text buffer.
bool admitCallOutOfTurn(HostSession& session, const char* service);

// The call into a plug-in object being made now, for the report of a service called from another
// thread; null `call` between calls.
void noteCallInProgress(const char* call, int object);

// A ROI index outside what the host gave (0 to tGetNrOfROIs() - 1), in a call of `service`.
// False when the host's own answers claimed the index (a hostile count), which is no mistake.
bool noteRoiIndexOutOfRange(HostSession& session, const char* service, int roi);
// A voxel index outside 0 to tGetNrOfVoxelsOfROI(roi) - 1 of an existing ROI, in a call of
// tGetCoordsOfVoxelOfROI. False when the host's answers claimed it.
bool noteVoxelIndexOutOfRange(HostSession& session, int roi, int voxel, int voxelsHeld);

// The threads now, to compare after a call.
ThreadMark threadsNow();
// Notes the threads started since `before` as started by the plug-in during `call` (a text with
// static storage, such as "initPlugin") of `object`. `thorough`: look even where the system has
// not told of a start yet (every call but the step hooks, which must stay cheap).
void noteThreadsStarted(HostSession& session, const ThreadMark& before, int object,
                        const char* call, bool thorough);
// After `object`'s delete: a thread it started that still runs is a violation. True when none
// does.
bool checkObjectThreadsEnded(HostSession& session, int object);
// Before the library is unloaded: true when no thread the plug-in started still runs; otherwise
// notes the violation, and the library must stay loaded (its code runs in those threads).
bool checkLibraryThreadsEnded(HostSession& session);

// Adds to the session's contract violations what was only noted so far: service calls from
// other threads, and the counts of index mistakes. Idempotent; called before they are printed.
void gatherNotedViolations(HostSession& session);
