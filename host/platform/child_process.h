// child_process.h - running the host again in a process of its own, for the validator.
#pragma once

#include <string>
#include <vector>

struct ChildOutcome {
    bool started = false;
    bool timedOut = false; // ended by the parent after the time allowed
    bool stopped = false;  // ended by the parent because the parent was asked to stop
    int exitCode = -1;     // the exit status, when the child ended by itself
    int signalNumber = 0;  // POSIX: the signal that ended the child, 0 when it exited
};

// Runs `program` with `arguments` in `folder`, standard input empty, standard output and error
// written to the files named, and waits at most `timeoutSeconds` for it to end (then ends it).
// When the parent is asked to stop (stopOnRequest) the child is ended at once. The child does not
// outlive the parent, whichever way the parent ends (Linux: a parent-death signal; Windows: a job
// that ends its processes when its last handle closes).
ChildOutcome runChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder, const std::string& outputFile,
                             const std::string& errorFile, int timeoutSeconds);

// The path of the running executable.
std::string thisExecutablePath();

// How a user reruns this executable from the shell the platform has, up to its arguments: its
// path, and under Wine "wine" before it.
std::string thisExecutableCommand();

// `argument` quoted, when it needs to be, for that shell: a POSIX shell on Linux and under Wine,
// cmd.exe on Windows.
std::string quotedForShell(const std::string& argument);

// From now on a write to a closed standard output (a reader such as `head` that stopped early)
// fails instead of ending the process, so that the caller can still clean up (POSIX; Windows
// already behaves so).
void surviveClosedOutput();

// This process's id, and whether a process of that id is running (PIDs are reused: "running"
// may be another program).
long thisProcessId();
bool processIsRunning(long id);

// From now on Ctrl-C, a request to end (SIGTERM, SIGHUP) or closing the console (Windows) does not
// end the process at once: stopRequested() turns true, and a running child is ended.
void stopOnRequest();
bool stopRequested();
// After the clean-up that follows a request to stop: ends the process as the request would have
// (POSIX: by the same signal, so that the shell sees it). Returns when no stop was requested.
void finishStopping();
