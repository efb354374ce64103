// roi_file_text.cpp - formatting the header, the block headings and the voxel lines.
//
// The format's line break is CR LF on every platform. It is written as two bytes, and the file
// goes out through raw writes, never through a text-mode stream that would translate it.
#include "roi_file_text.h"

#include "decimal_text.h"
#include "roi_file_header.h"

#include <algorithm>
#include <cstring>

namespace pelmora {

namespace {
constexpr char lineBreak[] = "\r\n";
constexpr std::size_t lineBreakLength = 2;

// Key, value and line breaks of any header or heading line fit in this.
constexpr std::size_t longestSettingLine = 64;
// Three coordinates "-2147483648", each followed by a tab, then the line break.
constexpr std::size_t longestVoxelLine = 3 * (longestInt32Text + 1) + lineBreakLength;

template <std::size_t size>
char* appendText(char* out, const char (&text)[size]) {
    std::memcpy(out, text, size - 1);
    return out + size - 1;
}

char* appendLineBreaks(char* out, int count) {
    for (int i = 0; i < count; ++i) {
        out = appendText(out, lineBreak);
    }
    return out;
}

// "Key:\t" (the key as given includes the colon and the tab), the value, then the line breaks.
template <std::size_t size, typename Number>
void writeSetting(FileOutputBuffer& out, const char (&key)[size], Number value,
                  int lineBreaksAfter) {
    char* cursor = out.reserve(longestSettingLine);
    cursor = appendText(cursor, key);
    cursor = appendDecimal(cursor, value);
    out.commit(appendLineBreaks(cursor, lineBreaksAfter));
}

char* appendVoxelLine(char* out, const RoiVoxel& voxel) {
    out = appendDecimalAndTab(out, voxel.x);
    out = appendDecimalAndTab(out, voxel.y);
    out = appendDecimalAndTab(out, voxel.z);
    return appendText(out, lineBreak);
}

// Most blocks lie in 0 to 1023 on every axis (the voxels of a scan). Their lines are made from
// two tables of ready texts, with no test of a number's size: "x\t" and "y\t" from one, "z\t\r\n"
// from the other. Each entry is copied whole, 8 bytes, and the cursor moves on by its length;
// the bytes past that are overwritten by the next piece, or lie past the text.
constexpr std::int32_t highestTabledCoordinate = 1023;
struct TabledText {
    char text[7];
    unsigned char length;
};
struct TabledTexts {
    TabledText entry[highestTabledCoordinate + 1];
};

// Each number and a tab, and with `withLineBreak` the line break after them.
constexpr TabledTexts makeTabledTexts(bool withLineBreak) {
    TabledTexts texts{};
    for (int value = 0; value <= highestTabledCoordinate; ++value) {
        char digits[4] = {};
        int count = 0;
        for (int rest = value;; rest /= 10) {
            digits[count++] = static_cast<char>('0' + rest % 10);
            if (rest < 10) {
                break;
            }
        }
        TabledText& text = texts.entry[value];
        for (int i = 0; i < count; ++i) {
            text.text[i] = digits[count - 1 - i];
        }
        text.text[count++] = '\t';
        if (withLineBreak) {
            text.text[count++] = '\r';
            text.text[count++] = '\n';
        }
        text.length = static_cast<unsigned char>(count);
    }
    return texts;
}

// Two tables rather than one of two halves: each is reached from a register of its own.
constexpr TabledTexts numbersWithTab = makeTabledTexts(false);
constexpr TabledTexts numbersEndingTheLine = makeTabledTexts(true);

bool isTabled(const VoxelBox& box) {
    return box.lowX >= 0 && box.lowY >= 0 && box.lowZ >= 0 &&
           box.highX <= highestTabledCoordinate && box.highY <= highestTabledCoordinate &&
           box.highZ <= highestTabledCoordinate;
}

inline char* appendTabled(char* out, const TabledText& entry) {
    std::memcpy(out, &entry, sizeof entry);
    return out + entry.length;
}

// A line of tabled numbers ends at most 8 bytes past its last piece's start.
constexpr std::size_t longestTabledLineRoom = 2 * 5 + sizeof(TabledText);

inline char* appendTabledLine(char* out, const RoiVoxel& voxel) {
    out = appendTabled(out, numbersWithTab.entry[static_cast<std::uint32_t>(voxel.x)]);
    out = appendTabled(out, numbersWithTab.entry[static_cast<std::uint32_t>(voxel.y)]);
    return appendTabled(out, numbersEndingTheLine.entry[static_cast<std::uint32_t>(voxel.z)]);
}

// Lines whose numbers all lie in 0 to 1023, which the block's box guarantees.
void writeTabledVoxelLines(const RoiVoxelList& voxels, FileOutputBuffer& out) {
    const RoiVoxel* next = voxels.data();
    const RoiVoxel* const end = next + voxels.size();
    while (next != end && !out.hasFailed()) {
        char* cursor = out.reserve(longestTabledLineRoom);
        const auto batchSize =
            std::min(out.room() / longestTabledLineRoom, static_cast<std::size_t>(end - next));
        // Two lines a turn: the loop's own test then costs half as much a line.
        const RoiVoxel* const batchEnd = next + batchSize;
        for (; batchEnd - next >= 2; next += 2) {
            cursor = appendTabledLine(cursor, next[0]);
            cursor = appendTabledLine(cursor, next[1]);
        }
        if (next != batchEnd) {
            cursor = appendTabledLine(cursor, *next++);
        }
        out.commit(cursor);
    }
}

void writeVoxelLines(const RoiVoxelList& voxels, FileOutputBuffer& out) {
    // One room check for as many lines as surely fit, not one per line.
    auto next = voxels.begin();
    while (next != voxels.end() && !out.hasFailed()) {
        char* cursor = out.reserve(longestVoxelLine);
        const auto batchSize =
            std::min(out.room() / longestVoxelLine, static_cast<std::size_t>(voxels.end() - next));
        for (const auto batchEnd = next + static_cast<std::ptrdiff_t>(batchSize); next != batchEnd;
             ++next) {
            cursor = appendVoxelLine(cursor, *next);
        }
        out.commit(cursor);
    }
}
} // namespace

void writeHeaderText(const RoiFileHeader& header, FileOutputBuffer& out) {
    writeSetting(out, "FileVersion:\t", header.fileVersion, 2);
    writeSetting(out, "SaveVoxelsInROIs:\t", header.saveVoxelsInROIs, 2);
    writeSetting(out, "SaveSortedVoxelList:\t", header.saveSortedVoxelList, 2);
    writeSetting(out, "SaveROIMaxPSC:\t", header.saveROIMaxPSC, 2);
    writeSetting(out, "NrOfTCPlots:\t", header.nrOfTCPlots, 0);
}

void writeBlockText(const RoiBlockBounds& bounds, const VoxelBox& box, const RoiVoxelList& voxels,
                    FileOutputBuffer& out) {
    // Before the first block the two line breaks end the NrOfTCPlots line and leave one empty
    // line; a later block follows a voxel line that has its own, so they leave two.
    char* cursor = out.reserve(2 * lineBreakLength);
    out.commit(appendLineBreaks(cursor, 2));

    // Every block holds one time course.
    writeSetting(out, "NrOfTCs:\t", std::int32_t{1}, 1);
    writeSetting(out, "FromSlice:\t", bounds.fromSlice, 1);
    writeSetting(out, "Left:\t", bounds.left, 1);
    writeSetting(out, "Right:\t", bounds.right, 1);
    writeSetting(out, "Top:\t", bounds.top, 1);
    writeSetting(out, "Bottom:\t", bounds.bottom, 1);
    writeSetting(out, "NrOfVoxels:\t", static_cast<std::uint64_t>(voxels.size()), 1);
    if (isTabled(box)) {
        writeTabledVoxelLines(voxels, out);
    } else {
        writeVoxelLines(voxels, out);
    }
}

} // namespace pelmora
