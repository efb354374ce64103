// plain_voxel_lines.cpp - voxel lines as the writer writes them, read without a look for the end.
#include "plain_voxel_lines.h"

#include <cstdint>

namespace {

inline unsigned digitValue(char c) {
    return static_cast<unsigned char>(c - '0');
}

// The number at `p`; returns the position after it, or null. A run of digits must end within the
// text; then at most the 12 bytes from `p` on are read.
inline const char* plainNumber(const char* p, int& value) {
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    unsigned digit = digitValue(*p);
    if (digit == 0) { // "0" alone, and never "-0"
        if (negative || digitValue(p[1]) <= 9) {
            return nullptr;
        }
        value = 0;
        return p + 1;
    }
    if (digit > 9) {
        return nullptr;
    }
    std::uint64_t magnitude = digit;
    const char* end = p + 1;
    for (; (digit = digitValue(*end)) <= 9; ++end) {
        magnitude = magnitude * 10 + digit; // wraps only past 19 digits, refused below
    }
    if (end - p > 10 || magnitude > (negative ? 2147483648u : 2147483647u)) {
        return nullptr;
    }
    value = static_cast<int>(negative ? -static_cast<std::int64_t>(magnitude)
                                      : static_cast<std::int64_t>(magnitude));
    return end;
}

} // namespace

std::size_t readPlainVoxelLines(std::string_view text, std::size_t& position,
                                std::vector<HostVoxel>& voxels, std::size_t count) {
    // Lines are read only while the longest voxel line still fits before the end of the text,
    // and only in a text whose last byte is not a digit: so no run of digits, and no line that
    // is taken, runs past the end.
    constexpr std::size_t longestVoxelLine = 3 * (11 + 1) + 2;
    if (text.size() <= longestVoxelLine || digitValue(text.back()) <= 9) {
        return 0;
    }
    const char* const base = text.data();
    const char* const lastStart = base + text.size() - longestVoxelLine - 1;
    const char* line = base + position;
    std::size_t read = 0;
    for (; read < count && line < lastStart; ++read) {
        const char* p = line;
        int x = 0;
        int y = 0;
        int z = 0;
        if ((p = plainNumber(p, x)) == nullptr || *p++ != '\t' ||
            (p = plainNumber(p, y)) == nullptr || *p++ != '\t' ||
            (p = plainNumber(p, z)) == nullptr) {
            break;
        }
        p += *p == '\t' ? 1 : 0;
        p += *p == '\r' ? 1 : 0;
        if (*p++ != '\n') {
            break;
        }
        voxels.push_back(HostVoxel{x, y, z});
        line = p;
    }
    position = static_cast<std::size_t>(line - base);
    return read;
}
