// process_runner_posix.cpp - fork and exec, output captured in temporary files.
#include "process_runner.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Binary mode keeps every byte, CR included. A file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
} // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         long fileSizeLimit) {
    // The pid and a per-process counter make each run's capture files distinct, both within and
    // across test processes.
    static int runs = 0;
    const std::string stem =
        "/tmp/pelmora-run-" + std::to_string(getpid()) + "-" + std::to_string(++runs);
    const std::string outPath = stem + ".out";
    const std::string errPath = stem + ".err";

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execv needs a null-terminated list whose first entry is the program itself.
    argv.push_back(nullptr);

    const pid_t child = fork();
    // The child points its input at /dev/null and its output and error at the capture files before
    // exec.
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (fileSizeLimit > 0) {
            // An ignored signal stays ignored across exec: the write fails instead of killing.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit),
                               static_cast<rlim_t>(fileSizeLimit)};
            // The soft and hard limits are equal, so the child cannot raise its own limit.
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(program.c_str(), argv.data());
        // Reached only if execv failed. _exit skips the copied parent's exit handlers and stream
        // buffers.
        _exit(127);
    }
    ProcessResult result;
    int status = 0;
    // exitCode stays -1 if fork or waitpid fails. A child killed by a signal gives 128 plus its
    // number, so SIGKILL (9) gives 137.
    if (child > 0 && waitpid(child, &status, 0) == child) {
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    result.standardOutput = readAll(outPath);
    result.standardError = readAll(errPath);
    // The capture files are removed once they have been read.
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return result;
}

std::string nativePath(const std::string& path) {
    return path;
}

// The 1 replaces any value the variable already has.
void setInheritedVariable(const std::string& name, const std::string& value) {
    setenv(name.c_str(), value.c_str(), 1);
}
