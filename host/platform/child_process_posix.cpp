// child_process_posix.cpp - fork and exec, waited for with a time limit.
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace {

// Zero until a stop is asked for, then the number of the signal that asked; written only by
// noteStop and read by the child's waiting loop, stopRequested and finishStopping.
volatile std::sig_atomic_t stopSignal = 0;

void noteStop(int signalNumber) {
    stopSignal = signalNumber;
}

} // namespace

ChildOutcome runChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder, const std::string& outputFile,
                             const std::string& errorFile, int timeoutSeconds) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    ChildOutcome outcome;
    // Taken before the fork so that the child can compare: if the parent died before prctl took
    // effect, the death signal will never come, and the child leaves at once.
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        return outcome;
    }
    if (child == 0) {
#if defined(__linux__)
        // Killed with the parent, even when the parent is killed without a chance to end it.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
            _exit(127);
        }
#else
        (void)parent;
#endif
        // Any failure to set the child up exits with 127, which the parent sees as an ordinary
        // exit code.
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // Ignored or handled signals would stay so across exec.
        for (const int signalNumber : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) {
            signal(signalNumber, SIG_DFL);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    outcome.started = true;

    // Polls every 20 ms and counts only the pauses: with a limit of 3 s the child is killed once
    // `waited` reaches 3000, about 150 polls; a limit of 0 kills it at the first poll it is still
    // running.
    const timespec pause{0, 20'000'000};
    int status = 0;
    for (long waited = 0;; waited += 20) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            break;
        }
        // EINTR, as a stop signal's arrival may cause, just polls again, and the next look at
        // stopSignal sees the request; any other error leaves the outcome with neither exit code
        // nor signal.
        if (ended < 0 && errno != EINTR) {
            return outcome;
        }
        const bool stop = stopSignal != 0;
        if (stop || waited >= timeoutSeconds * 1000L) {
            kill(child, SIGKILL);
            // Reaps the killed child so that it leaves no zombie.
            waitpid(child, &status, 0);
            (stop ? outcome.stopped : outcome.timedOut) = true;
            return outcome;
        }
        nanosleep(&pause, nullptr);
    }
    if (WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signalNumber = WTERMSIG(status);
    }
    return outcome;
}

std::string thisExecutablePath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

std::string thisExecutableCommand() {
    return quotedForShell(thisExecutablePath());
}

std::string quotedForShell(const std::string& argument) {
    // Anything with another character, and the empty string, is single-quoted; a quote inside
    // becomes '\'' so that "it's" turns into 'it'\''s'.
    const bool plain =
        !argument.empty() &&
        argument.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                   "0123456789_-+=.,:/@%") == std::string::npos;
    if (plain) {
        return argument;
    }
    std::string quoted = "'";
    for (const char c : argument) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

void surviveClosedOutput() {
    signal(SIGPIPE, SIG_IGN);
}

long thisProcessId() {
    return static_cast<long>(getpid());
}

bool processIsRunning(long id) {
    // Signal 0 only tests for the process; EPERM means it exists but belongs to someone else.
    return id > 0 && (kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM);
}

void stopOnRequest() {
    struct sigaction action {};
    action.sa_handler = &noteStop;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signalNumber, &action, nullptr);
    }
}

bool stopRequested() {
    return stopSignal != 0;
}

void finishStopping() {
    const int signalNumber = stopSignal;
    if (signalNumber == 0) {
        return;
    }
    // The default action is restored first, or raise would just call noteStop again.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}
