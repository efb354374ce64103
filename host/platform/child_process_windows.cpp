// child_process_windows.cpp - CreateProcess, waited for with a time limit.
#include "child_process.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// Set by the console's handler when the validator is asked to stop; `cleanedUp` tells a handler
// that must wait (the console is closing) that the clean-up is done.
HANDLE stopEvent = nullptr;
HANDLE cleanedUp = nullptr;
volatile LONG stopEventType = -1;

BOOL WINAPI onConsoleEvent(DWORD event) {
    InterlockedExchange(&stopEventType, static_cast<LONG>(event));
    SetEvent(stopEvent);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        return TRUE; // the validator cleans up and ends by itself
    }
    // Closing the console, logging off, shutting down: the system ends the process when this
    // handler returns, so it returns once the clean-up is done (the system allows 5 s).
    WaitForSingleObject(cleanedUp, 4500);
    return TRUE;
}

// A job whose processes end when its last handle closes: when the validator ends, however it
// ends, its child ends with it.
HANDLE childJob() {
    static HANDLE job = [] {
        HANDLE made = CreateJobObjectA(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (made != nullptr && !SetInformationJobObject(made, JobObjectExtendedLimitInformation,
                                                        &limits, sizeof limits)) {
            CloseHandle(made);
            made = nullptr;
        }
        return made;
    }();
    return job;
}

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
    // Suspended until it is in the job, so that no moment of it runs outside.
    if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED, nullptr, folder.c_str(), &startup, &process)) {
        outcome.started = true;
        if (childJob() != nullptr) {
            AssignProcessToJobObject(childJob(), process.hProcess);
        }
        ResumeThread(process.hThread);
        const DWORD waitMilliseconds = static_cast<DWORD>(timeoutSeconds) * 1000u;
        HANDLE waitFor[] = {process.hProcess, stopEvent};
        const DWORD waited =
            WaitForMultipleObjects(stopEvent != nullptr ? 2 : 1, waitFor, FALSE, waitMilliseconds);
        if (waited != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, INFINITE);
            (waited == WAIT_OBJECT_0 + 1 ? outcome.stopped : outcome.timedOut) = true;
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

std::string thisExecutableCommand() {
    // Under Wine the user's shell is a POSIX one, and Wine runs the program by its Linux path.
    using UnixFileName = char*(const WCHAR*);
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const bool underWine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    auto* unixFileName = kernel != nullptr
                             ? reinterpret_cast<UnixFileName*>(reinterpret_cast<void (*)()>(
                                   GetProcAddress(kernel, "wine_get_unix_file_name")))
                             : nullptr;
    WCHAR wide[MAX_PATH] = {};
    if (underWine && unixFileName != nullptr && GetModuleFileNameW(nullptr, wide, MAX_PATH) > 0) {
        if (char* path = unixFileName(wide)) {
            std::string command = "wine " + quotedForShell(path);
            HeapFree(GetProcessHeap(), 0, path);
            return command;
        }
    }
    return (underWine ? "wine " : "") + quotedForShell(thisExecutablePath());
}

std::string quotedForShell(const std::string& argument) {
    const char* plainCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                  "0123456789_-+=.,:/@";
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr) {
        // A POSIX shell: single quotes keep a backslash as it is.
        if (!argument.empty() && argument.find_first_not_of(plainCharacters) == std::string::npos) {
            return argument;
        }
        std::string quoted = "'";
        for (const char c : argument) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return quoted + "'";
    }
    // cmd.exe: double quotes around anything with a blank or a character it would act on.
    if (!argument.empty() && argument.find_first_of(" \t&|<>^()%!\"") == std::string::npos) {
        return argument;
    }
    return quoted(argument);
}

void surviveClosedOutput() {}

long thisProcessId() {
    return static_cast<long>(GetCurrentProcessId());
}

bool processIsRunning(long id) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

void stopOnRequest() {
    stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    cleanedUp = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(&onConsoleEvent, TRUE);
}

bool stopRequested() {
    return stopEvent != nullptr && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0;
}

void finishStopping() {
    if (!stopRequested()) {
        return;
    }
    SetEvent(cleanedUp);
    // As Ctrl-C ends a console program: STATUS_CONTROL_C_EXIT.
    TerminateProcess(GetCurrentProcess(), 0xC000013A);
}
