// library_file.cpp - reading the headers of a Windows DLL (PE) or a Linux library (ELF).
//
// Every offset read from the file is checked against the file's size before it is used: the file
// is the author's, and may be anything.
#include "library_file.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

// The bytes of a file, read little-endian at checked offsets.
class Bytes {
public:
    explicit Bytes(std::string data) : data_(std::move(data)) {}

    // The check compares size with what remains after offset, rather than adding offset and size,
    // so a huge offset cannot wrap around. With 100 bytes, offset 98 and size 4 fail, since 4 > 2.
    bool has(std::uint64_t offset, std::uint64_t size) const {
        return offset <= data_.size() && size <= data_.size() - offset;
    }
    // This returns 0 for any range the file does not hold, so callers take 0 as "absent". `size`
    // is at most 4, since the value is 32 bits.
    std::uint32_t read(std::uint64_t offset, int size) const {
        std::uint32_t value = 0;
        if (!has(offset, static_cast<std::uint64_t>(size))) {
            return 0;
        }
        // The loop runs from the highest byte down, giving little-endian order. The bytes 4D 5A at
        // offset 0, read with size 2, give 0x5A and then 0x5A4D.
        for (int i = size - 1; i >= 0; --i) {
            value = (value << 8) | at(offset + static_cast<unsigned>(i));
        }
        return value;
    }
    // The NUL-terminated text at `offset`, at most 512 characters; empty when out of the file.
    std::string text(std::uint64_t offset) const {
        std::string result;
        // Reading stops at a NUL, at the end of the file, or after 512 characters, so a name with
        // no terminator cannot run through the rest of the file.
        while (has(offset, 1) && at(offset) != 0 && result.size() < 512) {
            result += static_cast<char>(at(offset++));
        }
        return result;
    }
    std::uint64_t size() const { return data_.size(); }

private:
    // The byte at an offset that has() checked, which therefore fits the string's size type.
    unsigned char at(std::uint64_t offset) const {
        return static_cast<unsigned char>(data_[static_cast<std::size_t>(offset)]);
    }

    std::string data_;
};

// An unlisted machine code gives an empty name, which LibraryFile reads as "not known".
std::string peMachine(std::uint32_t machine) {
    switch (machine) {
    case 0x14c:
        return "x86";
    case 0x8664:
        return "x86-64";
    case 0xaa64:
        return "ARM64";
    case 0x1c4:
        return "ARM";
    default:
        return "";
    }
}

struct Section {
    std::uint32_t address, size, fileOffset;
};

// The file offset of a relative virtual address, or 0 when no section holds it.
std::uint64_t offsetOf(const std::vector<Section>& sections, std::uint32_t address) {
    for (const Section& section : sections) {
        // The address is subtracted rather than the size added, so the sum cannot overflow. For a
        // section at 0x1000 of size 0x200 stored at 0x400, address 0x1010 maps to 0x410.
        if (address >= section.address && address - section.address < section.size) {
            return static_cast<std::uint64_t>(section.fileOffset) + (address - section.address);
        }
    }
    return 0;
}

void readWindowsDll(const Bytes& file, LibraryFile& library) {
    // The offset of the PE header is stored at 0x3c. Without the signature, the format stays
    // Unknown, as the caller set it.
    const std::uint32_t pe = file.read(0x3c, 4);
    if (file.read(pe, 4) != 0x00004550) { // "PE\0\0"
        return;
    }
    library.format = LibraryFile::Format::WindowsDll;
    // The 20-byte COFF header follows the 4-byte signature. The machine is at +0, the section
    // count at +2 and the optional header's size at +16.
    const std::uint64_t coff = pe + 4u;
    library.machine = peMachine(file.read(coff, 2));
    const std::uint32_t sectionCount = file.read(coff + 2, 2);
    const std::uint32_t optionalSize = file.read(coff + 16, 2);
    const std::uint64_t optional = coff + 20;
    const std::uint32_t magic = file.read(optional, 2);
    // Without a known optional-header magic, reading stops with the machine known but no imports
    // or exports.
    library.bits = magic == 0x20b ? 64 : magic == 0x10b ? 32 : 0;
    if (library.bits == 0) {
        return;
    }
    // The data directories start at 112 in PE32+ and at 96 in PE32. Entry 0 (exports) is read
    // here, and entry 1 (imports) 8 bytes later.
    const std::uint64_t directories = optional + (library.bits == 64 ? 112u : 96u);

    std::vector<Section> sections;
    const std::uint64_t sectionTable = optional + optionalSize;
    // Each 40-byte section entry holds its virtual address at +12, its two sizes at +8 and +16,
    // and its file offset at +20. The larger size is kept, so an address within either extent
    // maps. The loop stops at the first entry the file cannot hold.
    for (std::uint32_t i = 0; i < sectionCount && file.has(sectionTable + i * 40u, 40); ++i) {
        const std::uint64_t at = sectionTable + i * 40u;
        sections.push_back({file.read(at + 12, 4),
                            std::max(file.read(at + 8, 4), file.read(at + 16, 4)),
                            file.read(at + 20, 4)});
    }

    const std::uint64_t exportDirectory = offsetOf(sections, file.read(directories, 4));
    if (exportDirectory != 0) {
        // The export directory holds the count of names at +24 and the address of the name table
        // at +32. The table's 4-byte entries are themselves addresses, and at most 65536 are read.
        const std::uint32_t nameCount = file.read(exportDirectory + 24, 4);
        const std::uint64_t names = offsetOf(sections, file.read(exportDirectory + 32, 4));
        for (std::uint32_t i = 0; names != 0 && i < nameCount && i < 65536; ++i) {
            const std::uint64_t name = offsetOf(sections, file.read(names + i * 4u, 4));
            if (name != 0) {
                library.exports.push_back(file.text(name));
            }
        }
    }
    const std::uint64_t importDirectory = offsetOf(sections, file.read(directories + 8, 4));
    // Import descriptors are 20 bytes each, with the address of the DLL name at +12. The list ends
    // at a descriptor whose name is 0, at the end of the file, or after 1024 names.
    for (std::uint64_t at = importDirectory;
         at != 0 && file.has(at, 20) && file.read(at + 12, 4) != 0 && library.imports.size() < 1024;
         at += 20) {
        const std::uint64_t name = offsetOf(sections, file.read(at + 12, 4));
        if (name != 0) {
            library.imports.push_back(file.text(name));
        }
    }
}

void readLinuxLibrary(const Bytes& file, LibraryFile& library) {
    // The ELF magic has already matched, so the format is set even if the class or machine is
    // unknown.
    library.format = LibraryFile::Format::LinuxLibrary;
    const std::uint32_t elfClass = file.read(4, 1);
    library.bits = elfClass == 1 ? 32 : elfClass == 2 ? 64 : 0;
    // The machine field is read little-endian, so a big-endian ELF file gets no machine.
    switch (file.read(18, 2)) {
    case 3:
        library.machine = "x86";
        break;
    case 62:
        library.machine = "x86-64";
        break;
    case 40:
        library.machine = "ARM";
        break;
    case 183:
        library.machine = "ARM64";
        break;
    default:
        break;
    }
}

} // namespace

LibraryFile readLibraryFile(const std::string& path) {
    LibraryFile library;
    std::ifstream in(path, std::ios::binary);
    // Unreadable is kept only when the file cannot be opened. Any file that opens is at least
    // Unknown.
    if (!in) {
        return library;
    }
    const Bytes file(
        std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    library.format = LibraryFile::Format::Unknown;
    if (file.read(0, 2) == 0x5a4d) { // "MZ"
        readWindowsDll(file, library);
    } else if (file.read(0, 4) == 0x464c457f) { // "\x7fELF"
        readLinuxLibrary(file, library);
    }
    return library;
}
