// plain_voxel_lines.cpp - voxel lines as the writer writes them, read without a look for the end.
//
// Most coordinates have one to three digits: those are read digit by digit with no loop and no
// test of the number's range (three digits cannot leave 32 bits). A sign or a longer number takes
// the general way, which is out of line so that the common way keeps its registers.
#include "plain_voxel_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The value of a digit, or more than 9 for any other byte.
inline unsigned digitValue(char c) {
    return unsigned{static_cast<unsigned char>(c)} - unsigned{'0'};
}

// A number read: the position just after it (null for no number) and its value. Returned in two
// registers, so that the coordinates of a line are never stored to be read again.
struct ReadNumber {
    const char* end;
    int value;
};

// The number at `p`, any that a voxel line may hold: an optional "-", then "0" alone or digits
// that do not start with 0; not "-0"; within 32 bits. At most the 12 bytes from `p` on are read.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
ReadNumber
anyNumber(const char* p) {
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    unsigned digit = digitValue(*p);
    if (digit == 0) { // "0" alone, and never "-0"
        if (negative || digitValue(p[1]) <= 9) {
            return {nullptr, 0};
        }
        return {p + 1, 0};
    }
    if (digit > 9) {
        return {nullptr, 0};
    }
    // Nine digits cannot leave 32 bits: only a tenth needs the range test, and an eleventh is
    // too many.
    std::uint32_t magnitude = digit;
    const char* end = p + 1;
    for (; end < p + 9 && (digit = digitValue(*end)) <= 9; ++end) {
        magnitude = magnitude * 10 + digit;
    }
    if (end == p + 9 && (digit = digitValue(*end)) <= 9) {
        const std::uint64_t wide = std::uint64_t{magnitude} * 10 + digit;
        ++end;
        if (digitValue(*end) <= 9 || wide > (negative ? 2147483648u : 2147483647u)) {
            return {nullptr, 0};
        }
        magnitude = static_cast<std::uint32_t>(wide);
    }
    // Two's complement: -2147483648 is the magnitude 2^31 negated.
    return {end, static_cast<int>(negative ? 0u - magnitude : magnitude)};
}

// The number at `p` as anyNumber reads it, the short ones without a call.
inline ReadNumber plainNumber(const char* p) {
    const unsigned first = digitValue(p[0]);
    if (first <= 9) {
        const unsigned second = digitValue(p[1]);
        if (second > 9) {
            return {p + 1, static_cast<int>(first)};
        }
        if (first != 0) { // a leading zero is anyNumber's to refuse
            const unsigned third = digitValue(p[2]);
            if (third > 9) {
                return {p + 2, static_cast<int>(first * 10 + second)};
            }
            if (digitValue(p[3]) > 9) {
                return {p + 3, static_cast<int>(first * 100 + second * 10 + third)};
            }
        }
    }
    return anyNumber(p);
}

// Reads up to `room` voxel lines at `line` into `out`, as long as each is exactly as the writer
// writes it (with the line ends a hand-written file may lack instead); returns how many it read,
// with `line` just past them. Each coordinate is stored as soon as it is read: the slot of a line
// that turns out not to be plain is simply not counted.
inline std::size_t readBatch(const char*& line, HostVoxel* out, std::size_t room) {
    std::size_t read = 0;
    for (; read < room; ++read) {
        const ReadNumber x = plainNumber(line);
        if (x.end == nullptr || *x.end != '\t') {
            break;
        }
        out[read].x = x.value;
        const ReadNumber y = plainNumber(x.end + 1);
        if (y.end == nullptr || *y.end != '\t') {
            break;
        }
        out[read].y = y.value;
        const ReadNumber z = plainNumber(y.end + 1);
        if (z.end == nullptr) {
            break;
        }
        out[read].z = z.value;
        const char* p = z.end;
        if (std::memcmp(p, "\t\r\n", 3) == 0) { // as the writer ends a line
            p += 3;
        } else {
            p += *p == '\t' ? 1 : 0;
            p += *p == '\r' ? 1 : 0;
            if (*p++ != '\n') {
                break;
            }
        }
        line = p;
    }
    return read;
}

} // namespace

std::size_t readPlainVoxelLines(std::string_view text, std::size_t& position,
                                std::vector<HostVoxel>& voxels, std::size_t count) {
    // A line is read only when the longest voxel line and one byte more fit before the end of
    // the text: no number is read past its eleventh character, so nothing that reading a line
    // looks at lies beyond the text. The last lines are left to the careful way.
    constexpr std::size_t longestVoxelLine = 3 * (11 + 1) + 2;
    if (text.size() <= longestVoxelLine) {
        return 0;
    }
    const char* const base = text.data();
    const char* const lastStart = base + text.size() - longestVoxelLine - 1;
    const char* line = base + position;
    // The lines are read a batch at a time into a buffer that stays in the cache, then appended
    // at once: push_back would test the vector's capacity and store its end for every voxel. A
    // batch holds no more lines than can start before `lastStart`, so that no line of it needs
    // that test either.
    constexpr std::size_t batchSize = 128;
    HostVoxel batch[batchSize];
    std::size_t read = 0;
    while (read < count && line < lastStart) {
        const std::size_t room =
            std::min({batchSize, count - read,
                      static_cast<std::size_t>(lastStart - line) / longestVoxelLine});
        if (room == 0) {
            break;
        }
        const std::size_t inBatch = readBatch(line, batch, room);
        voxels.insert(voxels.end(), batch, batch + inBatch);
        read += inBatch;
        if (inBatch < room) {
            break;
        }
    }
    position = static_cast<std::size_t>(line - base);
    return read;
}
