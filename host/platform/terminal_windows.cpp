// terminal_windows.cpp - terminal checks on Windows.
#include "terminal.h"

#include <io.h>
#include <stdio.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

bool standardInputIsTerminal() {
    return _isatty(_fileno(stdin)) != 0;
}
// Windows consoles of the real host's era do not render ANSI styles: print plain text there.
bool standardOutputIsTerminal() {
    return false;
}

long long standardStreamFileSize(int stream) {
    const HANDLE file = GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    LARGE_INTEGER size{};
    if (file == nullptr || file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK ||
        GetFileSizeEx(file, &size) == 0) {
        return -1;
    }
    return static_cast<long long>(size.QuadPart);
}

int standardOutputLineFeedBytes() {
    return 2; // the host's standard output is in text mode
}
