// host_session.h - the state behind the host's exported services during one session.
//
// The services are plain C functions that plug-ins call without any context, so the state they
// answer from lives in one object for the whole process.
#pragma once

#include "scenario.h"

#include <array>
#include <cstddef>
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
};

// The one session of this process: an object of its own, not a function's static, so that each
// service call reaches it directly. Nothing uses it before main starts.
extern HostSession theHostSession;
inline HostSession& hostSession() {
    return theHostSession;
}
