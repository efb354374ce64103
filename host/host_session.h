// host_session.h - the state behind the host's exported services during one session.
//
// The services are plain C functions that plug-ins call without any context, so the state they
// answer from lives in one object for the whole process.
#pragma once

#include "scenario.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HostSession {
    Scenario scenario;
    int currentTimePoint = 0;
    bool styledLog = false;

    // Progress through the scripted answers.
    std::size_t saveDialogsShown = 0;
    std::size_t nrOfROIsCalls = 0;
    std::size_t nrOfVoxelsCalls = 0;

    // Every service call the plug-in made, and the services called during the current call into
    // a plug-in object, each named once, in the order of their first call.
    long long serviceCalls = 0;
    std::vector<const char*> servicesCalledInCall;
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

// The one session of this process.
HostSession& hostSession();
