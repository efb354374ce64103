// child_process.h - running the host again in a process of its own, for the validator.
#pragma once

#include <string>
#include <vector>

struct ChildOutcome {
    bool started = false;
    bool timedOut = false; // ended by the parent after the time allowed
    int exitCode = -1;     // the exit status, when the child ended by itself
    int signalNumber = 0;  // POSIX: the signal that ended the child, 0 when it exited
};

// Runs `program` with `arguments` in `folder`, standard input empty, standard output and error
// written to the files named, and waits at most `timeoutSeconds` for it to end (then ends it).
ChildOutcome runChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder, const std::string& outputFile,
                             const std::string& errorFile, int timeoutSeconds);

// The path of the running executable.
std::string thisExecutablePath();

// From now on a write to a closed standard output (a reader such as `head` that stopped early)
// fails instead of ending the process, so that the caller can still clean up (POSIX; Windows
// already behaves so).
void surviveClosedOutput();
