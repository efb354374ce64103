// build_version.cpp - what `Nerolt --version` prints. A file of its own, because its text changes
// with every commit and only it should be compiled again then.
#include "build_version.h"

#include "build_identity.h"

const char* hostVersionText() {
    return "Nerolt (stand-in host) " PELMORA_BUILD_SUMMARY "\n";
}
