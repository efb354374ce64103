// process_runner.h - running another program from a test and capturing what it prints.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;
    std::string standardOutput;
    std::string standardError;
};

// Runs `program` with `arguments`, standard input empty, and waits for it to end.
// Paths are passed through as given: use nativePath for paths from the build system.
// fileSizeLimit > 0 (POSIX only) caps the size of every file the program writes, as a full disk
// would: writes beyond it fail with EFBIG.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         long fileSizeLimit = 0);

#if defined(_WIN32)
// A program started to run beside the test (Windows only: the tests that need it are). It runs
// until it ends by itself; finish() waits for that, and so does the destructor if finish() was
// not called.
class StartedProcess {
public:
    StartedProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~StartedProcess();
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    ProcessResult finish();

    // The process's id, and ending it at once, as the task manager does: it runs no code of its
    // own on the way out.
    unsigned long id() const;
    void endNow();

private:
    struct Running;
    std::unique_ptr<Running> running_;
};
#endif

// A path from the build system as the running platform spells it: under Wine, a Linux path
// "/work/x" becomes "Z:\work\x"; elsewhere it is unchanged.
std::string nativePath(const std::string& path);

// Sets an environment variable of this process, which the programs it runs from then on inherit.
void setInheritedVariable(const std::string& name, const std::string& value);
