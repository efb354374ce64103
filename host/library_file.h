// library_file.h - what a plug-in library's file says about itself, read without loading it: its
// format, the processor it is built for, the DLLs it needs and the names it exports. The host
// reads it when the system refuses the library, or when the library lacks createPlugin, to say
// why in the author's words rather than the system's.
#pragma once

#include <string>
#include <vector>

struct LibraryFile {
    enum class Format { Unreadable, Unknown, WindowsDll, LinuxLibrary };
    Format format = Format::Unreadable;
    int bits = 0;        // 32 or 64; 0 when not known
    std::string machine; // "x86", "x86-64", "ARM64", ...; empty when not known
    // Windows DLLs only: the DLLs it imports from, and the names it exports, as the file lists
    // them.
    std::vector<std::string> imports;
    std::vector<std::string> exports;
};

// Reads the file at `path`. Never throws for what a file holds: a damaged or foreign file gives
// Unknown and what could be read.
LibraryFile readLibraryFile(const std::string& path);
