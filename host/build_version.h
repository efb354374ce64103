// build_version.h - what `Nerolt --version` prints.
#pragma once

// "Nerolt (stand-in host) 1.0-dev-1a2b3c4d5e6f, not a release, commit 1a2b3c4d5e6f" and a line
// break: the build's version and the commit it is made from (cmake/BuildIdentity.cmake).
const char* hostVersionText();
