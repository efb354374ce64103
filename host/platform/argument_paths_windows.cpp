// argument_paths_windows.cpp - the arguments from the wide command line.
#include "argument_paths.h"

#include <windows.h>

#include <shellapi.h>

std::vector<std::filesystem::path> argumentPaths(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::filesystem::path> paths;
    // The C run time splits the command line by the same rules; should the two ever disagree,
    // the narrow arguments are all there is to go by.
    if (wide != nullptr && count == argc) {
        paths.assign(wide + 1, wide + count);
    } else {
        paths.assign(argv + 1, argv + argc);
    }
    LocalFree(wide);
    return paths;
}
