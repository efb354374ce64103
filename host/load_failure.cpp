// load_failure.cpp - reading the library's file to say why it cannot be used.
#include "load_failure.h"

#include "library_file.h"
#include "platform/plugin_library.h"

#include <vector>

namespace {

#if defined(_WIN32)
constexpr bool kWindowsHost = true;
#else
constexpr bool kWindowsHost = false;
#endif
// 32 or 64, the pointer width of this build of the host.
constexpr int kHostBits = static_cast<int>(sizeof(void*) * 8);

// The names are joined with ", " and with " and " before the last: {"a", "b", "c"} gives "a, b and
// c", one name gives itself, and none gives "".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return text;
}

} // namespace

// The checks run from the broadest cause to the narrowest: no file, a library for the other
// system, an unrecognised file, a width other than the host's, then missing DLLs. The first that
// applies decides, and the system's message is the fallback.
std::string explainLoadFailure(const std::string& path, const std::string& systemError) {
    const LibraryFile file = readLibraryFile(path);
    using Format = LibraryFile::Format;
    if (file.format == Format::Unreadable) {
        return systemError + " (no file can be read at this path: check it)";
    }
    if (file.format == Format::WindowsDll && !kWindowsHost) {
        return "it is a Windows DLL, and this is the Linux build of the stand-in host: run the "
               "DLL in the Windows build (Nerolt.exe; under Wine on Linux), or build the plug-in "
               "for Linux as a .so";
    }
    if (file.format == Format::LinuxLibrary && kWindowsHost) {
        return "it is a Linux library, and the host is a 32-bit Windows program: build a 32-bit "
               "Windows DLL (i686-w64-mingw32-g++ ... -shared -static)";
    }
    if (file.format == Format::Unknown) {
        return std::string("it is not a ") + (kWindowsHost ? "Windows DLL" : "Linux library") +
               " (" + systemError + ")";
    }
    // A width of 0 (not known) skips this check. A 64-bit DLL with machine x86-64 gives "it is a
    // 64-bit DLL (x86-64), and the host is a 32-bit program: ...".
    if (file.bits != 0 && file.bits != kHostBits) {
        const std::string what = "it is a " + std::to_string(file.bits) + "-bit " +
                                 (kWindowsHost ? "DLL" : "library") +
                                 (file.machine.empty() ? "" : " (" + file.machine + ")");
        if (kWindowsHost) {
            return what + ", and the host is a 32-bit program: build for 32-bit Windows "
                          "(i686-w64-mingw32-g++; with Microsoft's compiler, a 32-bit \"x86\" "
                          "developer prompt)";
        }
        return what + ", and this stand-in host is a " + std::to_string(kHostBits) +
               "-bit program: build the plug-in for " + std::to_string(kHostBits) +
               "-bit Linux (no -m32)";
    }
    // This is reached only when the width matches or is unknown. Each imported DLL is checked with
    // systemFindsLibrary, also given the plug-in's path.
    if (file.format == Format::WindowsDll) {
        std::vector<std::string> missing;
        for (const std::string& name : file.imports) {
            if (!systemFindsLibrary(name, path)) {
                missing.push_back(name);
            }
        }
        if (!missing.empty()) {
            return "it needs " + listed(missing) +
                   (missing.size() == 1 ? ", which is" : ", which are") +
                   " neither beside it nor on the system's search path: link the C and C++ run "
                   "time statically (MinGW: -static; Microsoft's compiler: /MT) and check with "
                   "objdump -p that the DLL names only system DLLs, or put " +
                   (missing.size() == 1 ? "it" : "them") + " beside the plug-in (" + systemError +
                   ")";
        }
    }
    return systemError;
}

std::string explainMissingCreatePlugin(const std::string& path,
                                       const std::function<bool(const char*)>& exported) {
    // These are exported names that contain createPlugin without being it, such as
    // "createPlugin@0".
    std::vector<std::string> near;
    for (const std::string& name : readLibraryFile(path).exports) {
        if (name != "createPlugin" && name.find("createPlugin") != std::string::npos) {
            near.push_back(name);
        }
    }
    // A Linux library's exports are not read from its file: ask for the C++ name.
    if (exported("_Z12createPluginv")) {
        near.emplace_back("_Z12createPluginv");
    }
    const std::string fix = "declare it as nerolt_plugin_exports.h does, by including that header "
                            "in the file that defines it: NEROLT_PLUGIN_EXPORT gives extern \"C\" "
                            "(the plain name), NEROLT_PLUGIN_CALL gives __cdecl";
    if (near.empty()) {
        return "the library exports no createPlugin: " + fix;
    }
    // Only the first near name decides. A leading '?' or "_Z" counts as C++, and anything else is
    // taken as __stdcall decoration. Every near name contains createPlugin, so [0] exists.
    const bool mangled = near.front()[0] == '?' || near.front().rfind("_Z", 0) == 0;
    return "the library exports no createPlugin, but " + listed(near) + ": " +
           (mangled ? "a C++ name, for createPlugin lacks extern \"C\""
                    : "a name decorated for __stdcall, for createPlugin is not declared __cdecl") +
           "; " + fix;
}
