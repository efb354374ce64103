// host_session.h - the state behind the host's exported services during one session.
//
// The services are plain C functions that plug-ins call without any context, so the state they
// answer from lives in one object for the whole process.
#pragma once

#include "scenario.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The services the host exports, the ten it answers and the 32 it does not offer, by number, in
// the order of nerolt_host_services.h (host_services.cpp numbers and names them).
constexpr std::size_t kNumberOfHostServices = 42;
const char* nameOfService(std::size_t number);

// An ROI as the services read it: where its voxels are, and how many.
struct RoiInService {
    const HostVoxel* voxels;
    std::size_t count;
};

struct HostSession {
    Scenario scenario;
    int currentTimePoint = 0;
    bool styledLog = false;

    // Progress through the scripted answers.
    std::size_t saveDialogsShown = 0;
    std::size_t nrOfROIsCalls = 0;
    std::size_t nrOfVoxelsCalls = 0;

    // Every service call the plug-in made.
    long long serviceCalls = 0;
    // The services called during the current call into a plug-in object: for each, by number,
    // the place of its first call (1 for the first service called), or 0. A service's call is
    // recorded with a test and at most two stores, and no call of its own.
    std::array<int, kNumberOfHostServices> firstCallInCall{};
    int servicesCalledSoFar = 0;

    void recordCall(std::size_t service) {
        ++serviceCalls;
        if (firstCallInCall[service] == 0) {
            firstCallInCall[service] = ++servicesCalledSoFar;
        }
    }
    // The services called during the current call into a plug-in object, each named once, in
    // the order of their first call.
    std::vector<const char*> servicesCalledInCall() const;

    // The scenario's ROIs as the services read them, so that a call finds a voxel with two
    // comparisons (set by useRois).
    std::vector<RoiInService> roisInService;

    // Makes `rois` the scenario's ROIs.
    void useRois(std::vector<HostRoi> rois);

    // Starts the record of the services called for a new call into a plug-in object.
    void startCallIntoPlugin() {
        firstCallInCall.fill(0);
        servicesCalledSoFar = 0;
    }
    // What the plug-in did that the host's contract forbids, in the order it happened.
    std::vector<std::string> contractViolations;
    // Voxels the plug-in asked for that do not exist: only possible when hostile answers made
    // the host claim more than it holds.
    long long missingVoxelRequests = 0;

    // The thread that calls the plug-in: the only one whose service calls are answered without
    // remark, and only while the library is loaded (serviceThread is 0 while it loads or
    // unloads, so that every call then takes the services' slow path; contract_rules.h).
    std::uintptr_t hostThread = 0;
    std::uintptr_t serviceThread = 0;
    // "while the library was loading", "while the library was unloading": what the host was doing
    // when serviceThread is 0.
    const char* libraryPhase = "";

    // The largest counts the host has answered, which may exceed what it holds when hostile
    // answers are scripted: an index below them is the host's claim, not the plug-in's mistake.
    int largestNrOfROIsAnswer = 0;
    int largestNrOfVoxelsAnswer = 0;
    // A service called with an index outside the range the host gave: the first such call, said
    // in full, and how many there were (contract_rules.h).
    struct IndexMistake {
        std::string firstCall;
        long long calls = 0;
    };
    IndexMistake roiIndexMistakes;   // tGetNrOfVoxelsOfROI
    IndexMistake voxelIndexMistakes; // tGetCoordsOfVoxelOfROI

    // The threads the plug-in started: the system's id, the object whose call started it, and
    // that call ("initPlugin"). Noting one allocates nothing (the list's room is reserved), so
    // that the heap check sees only what the plug-in left.
    struct PluginThread {
        unsigned long long id = 0;
        int object = 0;
        const char* startedIn = "";
    };
    std::vector<PluginThread> pluginThreads;

    // Warnings said once each (plugin_warnings.h), and the bytes the host wrote itself to
    // standard output and error during the current call into the plug-in.
    bool warnedConsoleOutput = false;
    bool warnedLongLogText = false;
    bool warnedLogMarkup = false;
    bool warnedLogCodePage = false;
    long long badFreesReported = 0;
    long long hostOutputBytes = 0;
    long long hostErrorBytes = 0;
};

// The one session of this process: an object of its own, not a function's static, so that each
// service call reaches it directly. Nothing uses it before main starts.
extern HostSession theHostSession;
inline HostSession& hostSession() {
    return theHostSession;
}
