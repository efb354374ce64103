// child_process_windows.cpp - CreateProcess, waited for with a time limit.
#include "child_process.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// Quotes one argument so that the C run time's command-line parser gives it back unchanged.
std::string quoted(const std::string& argument) {
    std::string result = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        result.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, '\\');
    return result + "\"";
}

HANDLE inheritable(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

ChildOutcome runChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder, const std::string& outputFile,
                             const std::string& errorFile, int timeoutSeconds) {
    std::string commandLine = quoted(program);
    for (const std::string& argument : arguments) {
        commandLine += " " + quoted(argument);
    }

    ChildOutcome outcome;
    HANDLE in = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = inheritable(outputFile, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = inheritable(errorFile, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.c_str(), &startup, &process)) {
        outcome.started = true;
        const DWORD waitMilliseconds = static_cast<DWORD>(timeoutSeconds) * 1000u;
        if (WaitForSingleObject(process.hProcess, waitMilliseconds) == WAIT_TIMEOUT) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, INFINITE);
            outcome.timedOut = true;
        } else {
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            outcome.exitCode = static_cast<int>(code);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    return outcome;
}

std::string thisExecutablePath() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

void surviveClosedOutput() {}
