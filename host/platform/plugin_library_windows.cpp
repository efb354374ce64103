// plugin_library_windows.cpp - loading plug-ins with LoadLibrary.
#include "plugin_library.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

PluginLibrary::PluginLibrary(const std::string& path) {
    // No error dialog boxes from the loader: a missing DLL is reported in text.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // SetErrorMode replaces the whole mode, so the previous one, with any flags reportCrashes set,
    // is restored right after the load.
    handle_ = LoadLibraryA(path.c_str());
    SetErrorMode(previousMode);
    if (handle_ == nullptr) {
        // Read at once, before any other call can overwrite the load's error code.
        const DWORD code = GetLastError();
        char message[512] = {};
        // The buffer is zeroed first, so if FormatMessageA fails the message is empty.
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       message, sizeof message, nullptr);
        error_ = "Windows error " + std::to_string(code) + ": " + message;
        // System messages end in a line break, which is stripped so the error reads as one line.
        while (!error_.empty() && (error_.back() == '\n' || error_.back() == '\r')) {
            error_.pop_back();
        }
    }
}

PluginLibrary::~PluginLibrary() {
    if (handle_ != nullptr) {
        FreeLibrary(static_cast<HMODULE>(handle_));
    }
}

void (*PluginLibrary::find(const char* name) const)() {
    return reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

bool systemFindsLibrary(const std::string& name, const std::string& libraryPath) {
    // The API sets ("api-ms-win-...") are names the loader resolves, not files.
    const std::string lower = [&] {
        std::string text = name;
        for (char& c : text) {
            // ASCII-only lower-casing, enough for the prefix tests below.
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return text;
    }();
    // rfind with position 0 is a prefix test. A DLL already loaded in the process counts as found.
    if (lower.rfind("api-ms-", 0) == 0 || lower.rfind("ext-ms-", 0) == 0 ||
        GetModuleHandleA(name.c_str()) != nullptr) {
        return true;
    }
    const std::size_t slash = libraryPath.find_last_of("/\\");
    // The folder of libraryPath with its separator, then name: "plugins\\a.dll" and "b.dll" give
    // "plugins\\b.dll"; with no separator, name alone.
    const std::string beside =
        (slash == std::string::npos ? std::string() : libraryPath.substr(0, slash + 1)) + name;
    if (GetFileAttributesA(beside.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Loaded only as a data file, so none of its code runs, then freed at once; only whether it
    // was found matters.
    HMODULE found = LoadLibraryExA(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    SetErrorMode(previousMode);
    if (found != nullptr) {
        FreeLibrary(found);
    }
    return found != nullptr;
}
