// file_holder.cpp - a small Windows program that holds files the way virus scanners, search
// indexers and sync clients do, so that the tests can show what a save does meanwhile.
//
//   file_holder hold FILE SHARE MILLISECONDS READY
//       Opens FILE for reading, sharing it only as SHARE says (letters r, w, d for read, write,
//       delete; "-" for none), creates the file READY to say it holds it, waits MILLISECONDS and
//       closes it. Exit code 0, or 1 when FILE could not be opened.
//   file_holder catch FOLDER MILLISECONDS READY STOP
//       Watches FOLDER for files whose names end in ".tmp" and opens each one as soon as it can
//       (sharing read and write, not delete, as a scanner does), holding it for MILLISECONDS, until
//       the file STOP appears. Creates READY once it watches. The exit code is the number of
//       temporary files it caught.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void createMarker(const std::string& path) {
    CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

DWORD shareModeOf(const std::string& letters) {
    DWORD share = 0;
    for (const char letter : letters) {
        share |= letter == 'r' ? FILE_SHARE_READ : 0;
        share |= letter == 'w' ? FILE_SHARE_WRITE : 0;
        share |= letter == 'd' ? FILE_SHARE_DELETE : 0;
    }
    return share;
}

int hold(const std::string& file, const std::string& share, DWORD milliseconds,
         const std::string& ready) {
    const HANDLE held = CreateFileA(file.c_str(), GENERIC_READ, shareModeOf(share), nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "file_holder: cannot open %s (error %lu)\n", file.c_str(),
                     GetLastError());
        createMarker(ready);
        return 1;
    }
    createMarker(ready);
    Sleep(milliseconds);
    CloseHandle(held);
    return 0;
}

// The first name in `folder` that ends in ".tmp"; empty when there is none.
std::string temporaryFileIn(const std::string& folder) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return {};
    }
    FindClose(search);
    return folder + "\\" + found.cFileName;
}

int catchTemporaryFiles(const std::string& folder, DWORD milliseconds, const std::string& ready,
                        const std::string& stop) {
    int caught = 0;
    createMarker(ready);
    while (!exists(stop)) {
        const std::string name = temporaryFileIn(folder);
        if (name.empty()) {
            Sleep(1);
            continue;
        }
        // The writer has it open without sharing: try until it lets go of it, or it is gone.
        for (;;) {
            const HANDLE held =
                CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (held != INVALID_HANDLE_VALUE) {
                ++caught;
                Sleep(milliseconds);
                CloseHandle(held);
                break;
            }
            if (GetLastError() != ERROR_SHARING_VIOLATION) {
                break; // gone (moved into place, or deleted)
            }
        }
    }
    return caught;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold" && argc == 6) {
        return hold(argv[2], argv[3], std::strtoul(argv[4], nullptr, 10), argv[5]);
    }
    if (command == "catch" && argc == 6) {
        return catchTemporaryFiles(argv[2], std::strtoul(argv[3], nullptr, 10), argv[4], argv[5]);
    }
    std::fprintf(stderr, "usage: file_holder hold FILE SHARE MILLISECONDS READY\n"
                         "       file_holder catch FOLDER MILLISECONDS READY STOP\n");
    return 2;
}
