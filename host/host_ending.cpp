// host_ending.cpp - ending the host at once, with everything said that was noted.
#include "host_ending.h"

#include "contract_rules.h"
#include "host_session.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

void printContractViolations() {
    gatherNotedViolations(hostSession());
    for (const std::string& violation : hostSession().contractViolations) {
        std::cerr << "Nerolt: contract violation: " << violation << '\n';
    }
}

void endHostNow(ExitStatus status, const std::string& report) {
    std::cout.flush();
    std::fflush(stdout);
    printContractViolations();
    std::cerr << "Nerolt: " << report << std::endl;
    std::_Exit(status);
}
