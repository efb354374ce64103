// plugin_library.h - loading a plug-in library and finding its exports (the host's side).
#pragma once

#include <string>

// A loaded plug-in library; unloaded when destroyed.
class PluginLibrary {
public:
    // Loads the library at `path`. On failure isLoaded() is false and error() says why.
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    // The system's handle of the loaded library.
    void* handle() const { return handle_; }
    const std::string& error() const { return error_; }

    // Leaves the library loaded when this object ends (threads of the plug-in still run its code).
    void keepLoaded() { handle_ = nullptr; }

    // The address of the export of this plain name, or null.
    void (*find(const char* name) const)();

private:
    void* handle_ = nullptr;
    std::string error_;
};

// True when the system would find the DLL named `name` for a library at `libraryPath`: already
// loaded, beside that library, or on the system's search path (Windows; elsewhere always true).
bool systemFindsLibrary(const std::string& name, const std::string& libraryPath);
