// argument_paths_posix.cpp - a POSIX path is the argument's bytes.
#include "argument_paths.h"

std::vector<std::filesystem::path> argumentPaths(int argc, char** argv) {
    return std::vector<std::filesystem::path>(argv + 1, argv + argc);
}
