// host_services.cpp - the 42 services the stand-in host exports to plug-ins.
//
// They carry the names and signatures of the real host's services (nerolt_host_services.h), so
// a plug-in cannot tell the two hosts apart. The ten services whose contracts are known answer
// from the host session. The real host offers the other 32 too, but what they take and give is
// not known here: a call of one ends the stand-in host with a message that says so, for no
// answer it could make up would be the real host's.
//
// Test builds of the host withhold a service by renaming its definition on the compiler's
// command line (for example -DtGetBetaMaps=withheld_tGetBetaMaps): the host then lacks that
// export, as an older or different host would.
#include "contract_rules.h"
#include "host_ending.h"
#include "host_export.h"
#include "host_session.h"
#include "hot_path.h"
#include "log_printer.h"
#include "nerolt_host_services.h"
#include "platform/crash_report.h"
#include "platform/process_threads.h"
#include "platform/terminal.h"
#include "plugin_warnings.h"
#include "save_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <type_traits>

namespace {

// The names of the services this host offers, for the message about the others.
#define NEROLT_NAME_CALLED(name, Signature) ", " #name
#define NEROLT_SKIP_NAME(name)
const std::string kOfferedServices =
    std::string(NEROLT_HOST_SERVICES(NEROLT_NAME_CALLED, NEROLT_SKIP_NAME)).substr(2);

// Each service by number, in the order of nerolt_host_services.h. (The numbers are pasted from the
// names, so a test build that withholds a service by renaming its definition still numbers it.)
#define NEROLT_NUMBER_CALLED(name, Signature) serviceNumber_##name,
#define NEROLT_NUMBER_UNCALLED(name) serviceNumber_##name,
enum ServiceNumber : std::size_t {
    NEROLT_HOST_SERVICES(NEROLT_NUMBER_CALLED, NEROLT_NUMBER_UNCALLED) kServiceCount
};
static_assert(kServiceCount == kNumberOfHostServices, "the session records every service");

// A service called off the host's thread, or while the library loads or unloads: whether it is
// answered all the same (contract_rules.h).
NEROLT_RARE_PATH bool admittedOutOfTurn(HostSession& session, std::size_t service) {
    return admitCallOutOfTurn(session, nameOfService(service));
}

// Every service starts by recording its call, and answers from the session. A plug-in calls some
// services once per voxel, so the record is a count and a mark by number, with no search, and
// the thread check is one comparison. Null when the call came from a thread the plug-in started
// or while its library loads or unloads: the service then does nothing (contract_rules.h).
NEROLT_HOT_INLINE HostSession* served(ServiceNumber service) {
    HostSession& session = hostSession();
    if (currentThreadToken() != session.serviceThread && !admittedOutOfTurn(session, service)) {
        return nullptr;
    }
    session.recordCall(service);
    return &session;
}

// Writes `text` into a plug-in's buffer of `size` bytes, as the host's contract says: the whole
// text and its terminating zero. A scenario with unterminated buffers instead fills every byte.
void fillBuffer(char* buffer, int size, const std::string& text) {
    const auto capacity = static_cast<std::size_t>(size);
    if (hostSession().scenario.unterminatedBuffers) {
        std::memset(buffer, '#', capacity);
        std::memcpy(buffer, text.data(), std::min(text.size(), capacity));
        return;
    }
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// The next scripted answer of a hostile list, or the truth when there is none.
int scripted(const std::vector<int>& answers, std::size_t& calls, int truth) {
    if (answers.empty()) {
        return truth;
    }
    return answers[std::min(calls++, answers.size() - 1)];
}

NEROLT_HOT_INLINE const RoiInService* roiAt(const HostSession& session, int index) {
    const auto& rois = session.roisInService;
    // One comparison: a negative index turns into one far beyond any size.
    if (static_cast<std::size_t>(index) >= rois.size()) {
        return nullptr;
    }
    return &rois[static_cast<std::size_t>(index)];
}

// The host's own failure inside a service, such as running out of memory while the plug-in holds
// most of it, must not reach the plug-in as an exception of its own: it ends the host, named as
// the host's. Nothing here allocates.
[[noreturn]] void hostFailedIn(const char* service, const char* what) {
    std::cout.flush();
    printContractViolations();
    std::cerr << "Nerolt: the stand-in host failed while answering " << service << " during "
              << describedContext() << ": " << what
              << ". This is the host's failure, not the plug-in's" << std::endl;
    std::_Exit(kExitHostFailed);
}

// Runs a service's answer; an exception from it ends the host (hostFailedIn).
template <typename Answer>
auto answering(const char* service, Answer answer) noexcept -> decltype(answer()) {
    try {
        return answer();
    } catch (const std::exception& error) {
        hostFailedIn(service, error.what());
    }
}

[[noreturn]] void notOffered(ServiceNumber number) {
    served(number);
    const char* const service = nameOfService(number);
    answering(service, [service] {
        endHostNow(kExitServiceNotOffered,
                   std::string("the plug-in called ") + service + " during " + describedContext() +
                       ": the real host offers this service, but this stand-in host does not (it "
                       "knows the contracts of ten services only: " +
                       kOfferedServices + "). Test what the plug-in does with " + service +
                       " in the real host");
    });
    std::_Exit(kExitHostFailed); // not reached: endHostNow does not return
}

} // namespace

const char* nameOfService(std::size_t number) {
#define NEROLT_NAME_OF_CALLED(name, Signature) #name,
#define NEROLT_NAME_OF_UNCALLED(name) #name,
    static const char* const names[] = {
        NEROLT_HOST_SERVICES(NEROLT_NAME_OF_CALLED, NEROLT_NAME_OF_UNCALLED)};
    static_assert(std::size(names) == kNumberOfHostServices, "every service has a name");
    return names[number];
}

NEROLT_SERVICE void tGetVersionOfNerolt(int* major, int* minor, int* subVersion) {
    const HostSession* session = served(serviceNumber_tGetVersionOfNerolt);
    if (session == nullptr) {
        return;
    }
    const auto& version = session->scenario.version;
    if (version) {
        *major = version->major;
        *minor = version->minor;
        *subVersion = version->subVersion;
    }
}

NEROLT_SERVICE void tGetPluginsPath(char* path) {
    const HostSession* session = served(serviceNumber_tGetPluginsPath);
    if (session == nullptr) {
        *path = '\0';
        return;
    }
    fillBuffer(path, kPluginsPathBufferSize, session->scenario.pluginsPath);
}

NEROLT_SERVICE void tLogText(const char* text) {
    HostSession* session = served(serviceNumber_tLogText);
    if (session == nullptr) {
        return;
    }
    answering("tLogText", [text, session] {
        checkLogText(*session, text, describedContext());
        const std::string shown =
            session->scenario.rawHtml ? text : renderLogLine(text, session->styledLog);
        std::cout << shown << '\n';
        std::cout.flush();
        countLogOutput(*session, shown.size(),
                       static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n')) + 1);
    });
}

NEROLT_SERVICE void tGetSaveFileName(const char* title, char* startFolder, const char* filter,
                                     char* fileName) {
    HostSession* session = served(serviceNumber_tGetSaveFileName);
    if (session == nullptr) {
        *fileName = '\0';
        return;
    }
    const long long messagesBefore = standardStreamFileSize(2);
    answering("tGetSaveFileName", [=] {
        const SaveDialogAnswer answer = showSaveDialog(*session, title, startFolder, filter);
        std::string name = answer ? *answer : std::string();
        if (name.size() >= static_cast<std::size_t>(kHostTextBufferSize)) {
            std::cerr << "Nerolt:   the name does not fit the plug-in's " << kHostTextBufferSize
                      << "-byte buffer: cancelled\n";
            name.clear();
        }
        fillBuffer(fileName, kHostTextBufferSize, name);
    });
    if (messagesBefore >= 0) {
        session->hostErrorBytes += standardStreamFileSize(2) - messagesBefore;
    }
}

NEROLT_SERVICE int tGetCurrentTimePoint() {
    const HostSession* session = served(serviceNumber_tGetCurrentTimePoint);
    return session != nullptr ? session->currentTimePoint : 0;
}

NEROLT_SERVICE int tGetExpectedNrOfTimePoints() {
    const HostSession* session = served(serviceNumber_tGetExpectedNrOfTimePoints);
    return session != nullptr ? session->scenario.expectedTimePoints : 0;
}

NEROLT_SERVICE void tGetTargetFolder(char* folder) {
    const HostSession* session = served(serviceNumber_tGetTargetFolder);
    if (session == nullptr) {
        *folder = '\0';
        return;
    }
    fillBuffer(folder, kHostTextBufferSize, session->scenario.targetFolder);
}

NEROLT_SERVICE int tGetNrOfROIs() {
    HostSession* session = served(serviceNumber_tGetNrOfROIs);
    if (session == nullptr) {
        return 0;
    }
    const int truth = static_cast<int>(session->scenario.rois.size());
    const int answer = scripted(session->scenario.nrOfROIsAnswers, session->nrOfROIsCalls, truth);
    session->largestNrOfROIsAnswer = std::max(session->largestNrOfROIsAnswer, answer);
    return answer;
}

namespace {

// tGetNrOfVoxelsOfROI for an index outside the host's ROIs, or with scripted answers.
NEROLT_RARE_PATH int nrOfVoxelsOffTheCommonPath(HostSession& session, const RoiInService* found,
                                                int roi) {
    if (found == nullptr) {
        noteRoiIndexOutOfRange(session, "tGetNrOfVoxelsOfROI", roi);
    }
    const int truth = found != nullptr ? static_cast<int>(found->count) : 0;
    const int answer = scripted(session.scenario.nrOfVoxelsAnswers, session.nrOfVoxelsCalls, truth);
    if (answer != truth) {
        session.largestNrOfVoxelsAnswer = std::max(session.largestNrOfVoxelsAnswer, answer);
    }
    return answer;
}

// tGetCoordsOfVoxelOfROI for a voxel the host does not hold: either the plug-in's mistake, or a
// voxel that a hostile count claimed. The host writes nothing.
NEROLT_RARE_PATH void voxelNotHeld(HostSession& session, const RoiInService* found, int roi,
                                   int voxel) {
    const bool mistake =
        found == nullptr
            ? noteRoiIndexOutOfRange(session, "tGetCoordsOfVoxelOfROI", roi)
            : noteVoxelIndexOutOfRange(session, roi, voxel, static_cast<int>(found->count));
    if (!mistake) {
        ++session.missingVoxelRequests;
    }
}

// What tGetNrOfVoxelsOfROI and tGetCoordsOfVoxelOfROI answer once their call is recorded.
NEROLT_HOT_INLINE int answerNrOfVoxels(HostSession& session, int roi) {
    const RoiInService* found = roiAt(session, roi);
    if (found == nullptr || !session.scenario.nrOfVoxelsAnswers.empty()) {
        return nrOfVoxelsOffTheCommonPath(session, found, roi);
    }
    return static_cast<int>(found->count);
}

NEROLT_HOT_INLINE void answerCoords(HostSession& session, int roi, int voxel, int* x, int* y,
                                    int* z) {
    const RoiInService* found = roiAt(session, roi);
    if (found == nullptr || static_cast<std::size_t>(voxel) >= found->count) { // voxel < 0 too
        voxelNotHeld(session, found, roi, voxel);
        return;
    }
    const HostVoxel& coordinates = found->voxels[voxel];
    *x = coordinates.x;
    *y = coordinates.y;
    *z = coordinates.z;
}

// The two services a merge calls once per voxel check the calling thread themselves, and hand a
// call off the host's thread to a function of its own: then the common path keeps its arguments
// where they came and saves no register to call anything.
NEROLT_RARE_PATH int nrOfVoxelsOutOfTurn(int roi) {
    HostSession* session = served(serviceNumber_tGetNrOfVoxelsOfROI);
    return session != nullptr ? answerNrOfVoxels(*session, roi) : 0;
}

NEROLT_RARE_PATH void coordsOutOfTurn(int roi, int voxel, int* x, int* y, int* z) {
    HostSession* session = served(serviceNumber_tGetCoordsOfVoxelOfROI);
    if (session != nullptr) {
        answerCoords(*session, roi, voxel, x, y, z);
    }
}

} // namespace

NEROLT_SERVICE int tGetNrOfVoxelsOfROI(int roi) {
    HostSession& session = hostSession();
    if (currentThreadToken() != session.serviceThread) {
        return nrOfVoxelsOutOfTurn(roi);
    }
    session.recordCall(serviceNumber_tGetNrOfVoxelsOfROI);
    return answerNrOfVoxels(session, roi);
}

NEROLT_SERVICE void tGetCoordsOfVoxelOfROI(int roi, int voxel, int* x, int* y, int* z) {
    HostSession& session = hostSession();
    if (currentThreadToken() != session.serviceThread) {
        coordsOutOfTurn(roi, voxel, x, y, z);
        return;
    }
    session.recordCall(serviceNumber_tGetCoordsOfVoxelOfROI);
    answerCoords(session, roi, voxel, x, y, z);
}

// The 32 services of the real host that this one does not offer.
#define NEROLT_DEFINE_UNCALLED(name)                                                               \
    NEROLT_SERVICE void name() {                                                                   \
        notOffered(serviceNumber_##name);                                                          \
    }
#define NEROLT_SKIP_CALLED(name, Signature)
NEROLT_OTHER_SERVICES(NEROLT_SKIP_CALLED, NEROLT_DEFINE_UNCALLED)

// Every called service must have exactly the signature plug-ins call it with.
#define NEROLT_CHECK_SIGNATURE(name, Signature)                                                    \
    static_assert(std::is_same_v<decltype(&name), Signature*>, #name " has the wrong signature");
#define NEROLT_SKIP_UNCALLED(name)
NEROLT_HOST_SERVICES(NEROLT_CHECK_SIGNATURE, NEROLT_SKIP_UNCALLED)
