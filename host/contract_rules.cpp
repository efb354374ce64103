// contract_rules.cpp - noting the calls that break the host's rules, and the threads left behind.
#include "contract_rules.h"

#include "counted.h"
#include "platform/crash_report.h"
#include "platform/heap_census.h"
#include "platform/process_threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Service calls from threads the plug-in started. Those threads must not touch the session, so
// what the report needs is kept here, in atomics: the first call, and how many there were.
struct ForeignCalls {
    std::atomic<long long> calls{0};
    // Set with release only after the other fields are written, so a reader that loads true with
    // acquire sees them filled.
    std::atomic<bool> firstNoted{false};
    std::atomic<const char*> service{nullptr};
    std::atomic<const char*> during{nullptr}; // the call into the plug-in then, or null
    std::atomic<const char*> after{nullptr};  // otherwise the last call made before it
    std::atomic<int> object{0};
};
// Shared by every thread: the plug-in's threads write it in admitCallOutOfTurn, and the host's
// thread reads and resets it in gatherNotedViolations.
ForeignCalls foreign;

// The call into the plug-in being made now, and the last one made: written by the host's thread,
// read by any.
std::atomic<const char*> callNow{nullptr};
// Kept from the last non-null call when callNow turns null, so it is read only while callNow is
// non-null.
std::atomic<int> objectNow{0};
std::atomic<const char*> lastCall{nullptr};
std::atomic<int> lastObject{0};

// Adds `violation` only if the same text is not already noted: a service called again in the same
// library phase builds the same text and is reported once.
void noteOnce(HostSession& session, std::string violation) {
    auto& noted = session.contractViolations;
    if (std::find(noted.begin(), noted.end(), violation) == noted.end()) {
        noted.push_back(std::move(violation));
    }
}

// The post-increment sees 0 only on the first mistake, so `firstCall` keeps the first text and
// later ones only raise the count.
void noteIndexMistake(HostSession::IndexMistake& mistakes, std::string call) {
    if (mistakes.calls++ == 0) {
        mistakes.firstCall = std::move(call);
    }
}

// Turns the count into one line, such as the first call's text plus " (3 such calls in all)" when
// calls is 3. The reset makes a second gather add nothing, which keeps gatherNotedViolations
// idempotent.
void gatherIndexMistakes(HostSession& session, HostSession::IndexMistake& mistakes) {
    if (mistakes.calls == 0) {
        return;
    }
    session.contractViolations.push_back(
        mistakes.firstCall +
        (mistakes.calls > 1 ? " (" + std::to_string(mistakes.calls) + " such calls in all)" : ""));
    mistakes = {};
}

// The plug-in's threads in `session` that still run, of `object` or (0) of all; a thread just
// joined may need a moment to leave the system's list.
std::vector<HostSession::PluginThread> stillRunning(const HostSession& session, int object) {
    std::vector<HostSession::PluginThread> running;
    // At most 20 looks, 10 ms apart (about 200 ms), each against a fresh list of the process's
    // threads; the loop stops as soon as none of the matching threads is listed.
    for (int attempt = 0; attempt < 20; ++attempt) {
        running.clear();
        const std::vector<unsigned long long> now = threadsOfProcess();
        for (const HostSession::PluginThread& thread : session.pluginThreads) {
            if ((object == 0 || thread.object == object) &&
                std::find(now.begin(), now.end(), thread.id) != now.end()) {
                running.push_back(thread);
            }
        }
        if (running.empty()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return running;
}

std::string startedDuring(const HostSession::PluginThread& thread) {
    // A negative object marks a thread already reported by checkObjectThreadsEnded; the sign is
    // dropped for the text.
    return std::string(thread.startedIn) + " of object " +
           std::to_string(thread.object < 0 ? -thread.object : thread.object);
}

// "a thread it started during initPlugin of object 1", "2 threads it started (during ..., ...)"
std::string describeThreads(const std::vector<HostSession::PluginThread>& threads) {
    if (threads.size() == 1) {
        return "a thread it started during " + startedDuring(threads[0]);
    }
    std::string text = std::to_string(threads.size()) + " threads it started (during ";
    for (std::size_t i = 0; i < threads.size(); ++i) {
        text += (i == 0 ? "" : ", ") + startedDuring(threads[i]);
    }
    return text + ")";
}

// Removes every thread whose id is among `threads`.
void forget(HostSession& session, const std::vector<HostSession::PluginThread>& threads) {
    auto& all = session.pluginThreads;
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const HostSession::PluginThread& thread) {
                                 return std::any_of(threads.begin(), threads.end(),
                                                    [&](const HostSession::PluginThread& gone) {
                                                        return gone.id == thread.id;
                                                    });
                             }),
              all.end());
}

} // namespace

// hostThread is kept, so admitCallOutOfTurn can still tell the host's own thread from the
// plug-in's during the phase.
void beginLibraryPhase(HostSession& session, const char* phase) {
    session.hostThread = currentThreadToken();
    session.serviceThread = 0;
    session.libraryPhase = phase;
}

// From here on, services answer only on the thread that ran the library phase.
void endLibraryPhase(HostSession& session) {
    session.serviceThread = session.hostThread;
    session.libraryPhase = "";
}

bool admitCallOutOfTurn(HostSession& session, const char* service) {
    // The host's own thread in a library phase: the text names the phase and whether the call came
    // before createPlugin (loading) or after every object was deleted.
    if (currentThreadToken() == session.hostThread) {
        const bool loading = std::string(session.libraryPhase) == "loading";
        noteOnce(session, std::string(service) + " was called while the library was " +
                              session.libraryPhase +
                              (loading ? ", before createPlugin: from a global constructor or "
                                         "the library's entry routine (DllMain)"
                                       : ", after the host had deleted every object: from a "
                                         "global destructor or the library's entry routine "
                                         "(DllMain)"));
        return true;
    }
    // fetch_add returns 0 for one caller only, so only the first foreign call writes the fields;
    // later ones only add to the count. The object is the one being called now, or else the last
    // one called.
    if (foreign.calls.fetch_add(1) == 0) {
        foreign.service.store(service);
        foreign.during.store(callNow.load());
        foreign.after.store(lastCall.load());
        foreign.object.store(callNow.load() != nullptr ? objectNow.load() : lastObject.load());
        foreign.firstNoted.store(true, std::memory_order_release);
    }
    return false;
}

// A null `call` clears only callNow; lastCall and lastObject keep the last call for the report.
void noteCallInProgress(const char* call, int object) {
    if (call != nullptr) {
        lastCall.store(call);
        lastObject.store(object);
        objectNow.store(object);
    }
    callNow.store(call);
}

bool noteRoiIndexOutOfRange(HostSession& session, const char* service, int roi) {
    const int held = static_cast<int>(session.scenario.rois.size());
    // An index that a scripted answer claimed is not the plug-in's mistake. Example: with 2 ROIs
    // held and a scripted tGetNrOfROIs answer of 5, index 4 returns false and index 5 is noted.
    const int claimed = std::max(held, session.largestNrOfROIsAnswer);
    if (roi >= 0 && roi < claimed) {
        return false;
    }
    // Mistakes from tGetNrOfVoxelsOfROI are counted apart from those of tGetCoordsOfVoxelOfROI, so
    // each gets its own line with its own first call.
    noteIndexMistake(
        std::string(service) == "tGetNrOfVoxelsOfROI" ? session.roiIndexMistakes
                                                      : session.voxelIndexMistakes,
        std::string(service) + " was called with ROI index " + std::to_string(roi) + " during " +
            describedContext() + ", outside the valid range " +
            (held == 0 ? std::string("(none: tGetNrOfROIs() is 0)")
                       : "0 to " + std::to_string(held - 1) + " (tGetNrOfROIs() - 1)") +
            (std::string(service) == "tGetNrOfVoxelsOfROI" ? "; the host answered 0"
                                                           : "; the host wrote no coordinates"));
    return true;
}

bool noteVoxelIndexOutOfRange(HostSession& session, int roi, int voxel, int voxelsHeld) {
    // As for ROIs: a voxel index below the largest scripted voxel count is no mistake, even when
    // the ROI holds fewer voxels.
    const int claimed = std::max(voxelsHeld, session.largestNrOfVoxelsAnswer);
    if (voxel >= 0 && voxel < claimed) {
        return false;
    }
    const std::string ofRoi = "tGetNrOfVoxelsOfROI(" + std::to_string(roi) + ")";
    noteIndexMistake(
        session.voxelIndexMistakes,
        "tGetCoordsOfVoxelOfROI was called with voxel index " + std::to_string(voxel) + " of ROI " +
            std::to_string(roi) + " during " + describedContext() + ", outside the valid range " +
            (voxelsHeld == 0 ? "(none: " + ofRoi + " is 0)"
                             : "0 to " + std::to_string(voxelsHeld - 1) + " (" + ofRoi + " - 1)") +
            "; the host wrote no coordinates");
    return true;
}

ThreadMark threadsNow() {
    return markThreads();
}

void noteThreadsStarted(HostSession& session, const ThreadMark& before, int object,
                        const char* call, bool thorough) {
    // Only ids not yet known are added, so a thread keeps the object and call it was first seen
    // with.
    for (unsigned long long id : threadsStartedSince(before, thorough)) {
        const bool known =
            std::any_of(session.pluginThreads.begin(), session.pluginThreads.end(),
                        [id](const HostSession::PluginThread& thread) { return thread.id == id; });
        if (!known) {
            session.pluginThreads.push_back({id, object, call});
        }
    }
}

bool checkObjectThreadsEnded(HostSession& session, int object) {
    const auto running = stillRunning(session, object);
    if (running.empty()) {
        return true;
    }
    // Reported once, at this delete; the thread is then kept under a negative object.
    session.contractViolations.push_back(
        "delete of object " + std::to_string(object) + " returned while " +
        describeThreads(running) +
        " still ran: the real host may unload the library next, and a "
        "thread still running the library's code would crash it");
    forget(session, running); // said once; the library stays loaded (checkLibraryThreadsEnded)
    for (HostSession::PluginThread thread : running) {
        // A negative object matches no object's check again, and checkLibraryThreadsEnded skips it
        // when reporting but still counts it as running.
        thread.object = -thread.object; // reported: kept only to keep the library loaded
        session.pluginThreads.push_back(thread);
    }
    return false;
}

bool checkLibraryThreadsEnded(HostSession& session) {
    const auto running = stillRunning(session, 0);
    std::vector<HostSession::PluginThread> unreported;
    // Only threads not yet reported at a delete (positive object) go into the message.
    std::copy_if(running.begin(), running.end(), std::back_inserter(unreported),
                 [](const HostSession::PluginThread& thread) { return thread.object > 0; });
    if (!unreported.empty()) {
        session.contractViolations.push_back(
            "the host was to unload the library while " + describeThreads(unreported) +
            " still ran: the "
            "real host would unload it under them and crash; this host left it loaded");
    }
    // True only when no thread runs at all, reported or not, since any of them runs the library's
    // code.
    return running.empty();
}

void gatherNotedViolations(HostSession& session) {
    std::string freedDuring;
    const long long badFrees = badFreesSeen(freedDuring);
    // badFreesSeen gives the total so far; a line is added only when it has grown since the last
    // report.
    if (badFrees > session.badFreesReported) {
        session.contractViolations.push_back(
            "the plug-in freed a block twice, or freed a pointer that is no block of the heap, "
            "first during " +
            freedDuring + " (" + counted(badFrees, "such free") +
            " in all); the host did not let it reach the heap, which it would damage");
        session.badFreesReported = badFrees;
    }
    gatherIndexMistakes(session, session.roiIndexMistakes);
    gatherIndexMistakes(session, session.voxelIndexMistakes);
    // Pairs with the release store in admitCallOutOfTurn.
    if (!foreign.firstNoted.load(std::memory_order_acquire)) {
        return;
    }
    // Takes the count and resets it to 0, and clears the flag, so the next foreign call is
    // recorded again as a first call.
    const long long calls = foreign.calls.exchange(0);
    foreign.firstNoted.store(false);
    const char* during = foreign.during.load();
    const char* after = foreign.after.load();
    const std::string object = std::to_string(foreign.object.load());
    // Inside a call into the plug-in, between calls after one, or before any call was made.
    const std::string when =
        during != nullptr ? "while the host was in " + std::string(during) + " of object " + object
        : after != nullptr
            ? "between the host's calls, after " + std::string(after) + " of object " + object
            : "before the host called the plug-in";
    session.contractViolations.push_back(
        std::string(foreign.service.load()) +
        " was called from a thread the plug-in started, first " + when + " (" +
        counted(calls, "call") +
        " from such threads in all): the host answers its services only on the thread it calls "
        "the plug-in on, and ignored these calls");
}
