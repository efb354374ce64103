// process_runner_windows.cpp - CreateProcess, output captured in temporary files.
#include "process_runner.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fstream>
#include <iterator>

namespace {
// Opens in binary mode so the captured bytes come back unchanged; a file that cannot be opened
// gives an empty text.
std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Quotes one argument so that the C runtime's command-line parser gives it back unchanged.
std::string quoted(const std::string& argument) {
    std::string result = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: before one they are doubled and one more escapes
        // it, so a\"b becomes "a\\\"b"; elsewhere they stay as they were.
        result.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, '\\');
    return result + "\"";
}

HANDLE inheritable(const std::string& path, DWORD access, DWORD disposition) {
    // The handle is made inheritable, so the child can receive it when CreateProcessA passes TRUE
    // for inheriting handles.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}
} // namespace

// The child's standard output and error go to files of their own, read when it has ended.
struct StartedProcess::Running {
    std::string outPath;
    std::string errPath;
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE out = INVALID_HANDLE_VALUE;
    HANDLE err = INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION process{};
    bool started = false;
};

StartedProcess::StartedProcess(const std::string& program,
                               const std::vector<std::string>& arguments)
    : running_(std::make_unique<Running>()) {
    // The process id together with this counter keeps the temporary names of successive runs, and
    // of other test processes, apart.
    static int runs = 0;
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string stem = std::string(folder) + "pelmora-run-" +
                             std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
    running_->outPath = stem + ".out";
    running_->errPath = stem + ".err";

    std::string commandLine = quoted(program);
    for (const std::string& argument : arguments) {
        commandLine += " " + quoted(argument);
    }
    // Standard input is the NUL device, so a child that reads its input gets end of file at once.
    running_->in = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    running_->out = inheritable(running_->outPath, GENERIC_WRITE, CREATE_ALWAYS);
    running_->err = inheritable(running_->errPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = running_->in;
    startup.hStdOutput = running_->out;
    startup.hStdError = running_->err;
    // CreateProcessA may write into the command line, so it gets the string's writable buffer.
    // When the start fails, started stays false, and finish still closes the three handles and
    // removes the files.
    running_->started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                       0, nullptr, nullptr, &startup, &running_->process) != 0;
}

StartedProcess::~StartedProcess() {
    if (running_ != nullptr) {
        // A process never finished is waited for here, so its files are read and deleted.
        finish();
    }
}

unsigned long StartedProcess::id() const {
    // Gives 0 once finish has reset the state.
    return running_ != nullptr ? running_->process.dwProcessId : 0;
}

void StartedProcess::endNow() {
    if (running_ != nullptr && running_->started) {
        // Only ends the child with exit code 1; finish is still needed to wait for it and collect
        // its output.
        TerminateProcess(running_->process.hProcess, 1);
    }
}

ProcessResult StartedProcess::finish() {
    ProcessResult result;
    if (running_ == nullptr) {
        return result;
    }
    if (running_->started) {
        WaitForSingleObject(running_->process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(running_->process.hProcess, &code);
        result.exitCode = static_cast<int>(code);
        CloseHandle(running_->process.hThread);
        CloseHandle(running_->process.hProcess);
    }
    // Our copies of the write handles are closed before the files are read.
    CloseHandle(running_->in);
    CloseHandle(running_->out);
    CloseHandle(running_->err);
    result.standardOutput = readAll(running_->outPath);
    result.standardError = readAll(running_->errPath);
    DeleteFileA(running_->outPath.c_str());
    DeleteFileA(running_->errPath.c_str());
    // Later calls to finish return an empty result, and the destructor does nothing.
    running_.reset();
    return result;
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         long /*fileSizeLimit: POSIX only*/) {
    // finish runs before the temporary is destroyed, so its destructor finds no state left.
    return StartedProcess(program, arguments).finish();
}

std::string nativePath(const std::string& path) {
    // Relative and drive paths are returned as given; /tmp/a becomes Z:\tmp\a.
    if (path.empty() || path[0] != '/') {
        return path;
    }
    std::string windows = "Z:" + path;
    for (char& c : windows) {
        if (c == '/') {
            c = '\\';
        }
    }
    return windows;
}

void setInheritedVariable(const std::string& name, const std::string& value) {
    // Set in this process's environment, so it reaches every child started after the call.
    SetEnvironmentVariableA(name.c_str(), value.c_str());
}
