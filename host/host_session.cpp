// host_session.cpp - the session object of the stand-in host.
#include "host_session.h"

#include <utility>

HostSession theHostSession;

// The ROIs are moved into the scenario before the views are built, so each view points into the
// vectors the scenario keeps. The views stay valid only until scenario.rois changes again, which
// is why they are cleared and rebuilt on every call.
void HostSession::useRois(std::vector<HostRoi> rois) {
    scenario.rois = std::move(rois);
    roisInService.clear();
    roisInService.reserve(scenario.rois.size());
    for (const HostRoi& roi : scenario.rois) {
        roisInService.push_back(RoiInService{roi.voxels.data(), roi.voxels.size()});
    }
}

// Each service's place is 1 for the first one called, so place - 1 is its index here. For example,
// if service 5 is called and then service 2, firstCallInCall[5] is 1 and firstCallInCall[2] is 2,
// giving {name of 5, name of 2}.
std::vector<const char*> HostSession::servicesCalledInCall() const {
    std::vector<const char*> names(static_cast<std::size_t>(servicesCalledSoFar));
    for (std::size_t number = 0; number < kNumberOfHostServices; ++number) {
        // A place of 0 means the service was not called during this call into the plug-in, and it
        // leaves no entry.
        if (const int place = firstCallInCall[number]; place > 0) {
            names[static_cast<std::size_t>(place - 1)] = nameOfService(number);
        }
    }
    return names;
}
