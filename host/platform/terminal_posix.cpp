// terminal_posix.cpp - terminal checks on POSIX systems.
#include "terminal.h"

#include <sys/stat.h>
#include <unistd.h>

bool standardInputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}
bool standardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

// Any stream other than 2 means standard output. The result is -1 when fstat fails or the
// descriptor is not a regular file, so a terminal or a pipe gives -1.
long long standardStreamFileSize(int stream) {
    struct stat status {};
    if (fstat(stream == 2 ? STDERR_FILENO : STDOUT_FILENO, &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return -1;
    }
    return static_cast<long long>(status.st_size);
}

// POSIX writes a line feed as one byte, with no CR before it.
int standardOutputLineFeedBytes() {
    return 1;
}
