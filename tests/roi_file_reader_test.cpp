// The stand-in host's ".roi" reader: voxel lines of every shape a number can take, read the quick
// way and the careful way alike.
#include "roi_file_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kHeader = "FileVersion:\t5\r\n\r\nSaveVoxelsInROIs:\t1\r\n\r\n"
                            "SaveSortedVoxelList:\t0\r\n\r\nSaveROIMaxPSC:\t0\r\n\r\n"
                            "NrOfTCPlots:\t1\r\n\r\n"
                            "NrOfTCs:\t1\r\nFromSlice:\t1\r\nLeft:\t1\r\nRight:\t2\r\n"
                            "Top:\t1\r\nBottom:\t2\r\n";
// The voxel lines' first line number.
constexpr int kFirstVoxelLine = 18;

// A text of one block: `lines` (each with its line end), announced as `announced` voxels.
std::string roiText(const std::vector<std::string>& lines, unsigned long long announced) {
    std::string text = kHeader + "NrOfVoxels:\t" + std::to_string(announced) + "\r\n";
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

// Lines as the writer writes them, enough for the quick way to read up to the text's end.
std::vector<std::string> writersLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(std::to_string(i) + "\t" + std::to_string(-i) + "\t7\t\r\n");
    }
    return lines;
}

struct Reading {
    std::vector<HostVoxel> voxels;
    std::string message;
};

Reading read(const std::string& text, bool quick) {
    try {
        const std::vector<HostRoi> rois =
            quick ? parseRoiText(text, "a.roi") : parseRoiTextLineByLine(text, "a.roi");
        return {rois.at(0).voxels, {}};
    } catch (const RoiFileError& error) {
        return {{}, error.what()};
    }
}

std::string shown(const std::vector<HostVoxel>& voxels) {
    std::string text;
    for (const HostVoxel& v : voxels) {
        text += std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + " ";
    }
    return text;
}

struct LineCase {
    const char* line;               // with its line end
    std::optional<HostVoxel> voxel; // what it holds; none for a line the reader refuses
    const char* message = "";       // the refusal, after "a.roi:18: "
};

// Each line first in its block, with the writer's lines after it (so that the quick way reads it):
// the quick way must give the same voxels, or the same message, as the careful way, and both
// what the line holds.
TEST(RoiFileReader, VoxelLinesOfEveryShapeReadTheSameBothWays) {
    const LineCase cases[] = {
        {"0\t0\t0\t\r\n", HostVoxel{0, 0, 0}},
        {"7\t42\t999\t\r\n", HostVoxel{7, 42, 999}},
        {"1000\t-1\t-99\t\r\n", HostVoxel{1000, -1, -99}},
        {"123456789\t-123456789\t99999999\t\r\n", HostVoxel{123456789, -123456789, 99999999}},
        {"2147483647\t-2147483648\t1000000000\t\r\n",
         HostVoxel{2147483647, -2147483647 - 1, 1000000000}},
        // Line ends a hand-written file may have.
        {"1\t2\t3\r\n", HostVoxel{1, 2, 3}},
        {"1\t2\t3\t\n", HostVoxel{1, 2, 3}},
        {"1\t2\t3\n", HostVoxel{1, 2, 3}},
        // Numbers the writer never writes.
        {"2147483648\t0\t0\t\r\n", std::nullopt,
         "x: \"2147483648\" is not a valid number, in \"2147483648\\t0\\t0\\t\""},
        {"0\t-2147483649\t0\t\r\n", std::nullopt, "y: \"-2147483649\" is not a valid number"},
        {"0\t0\t4294967296\t\r\n", std::nullopt, "z: \"4294967296\" is not a valid number"},
        {"0\t0\t12345678901\t\r\n", std::nullopt, "z: \"12345678901\" is not a valid number"},
        {"01\t0\t0\t\r\n", std::nullopt, "x: \"01\" is not a valid number"},
        {"0\t00\t0\t\r\n", std::nullopt, "y: \"00\" is not a valid number"},
        {"0\t-0\t0\t\r\n", std::nullopt, "y: \"-0\" is not a valid number"},
        {"0\t0\t-07\t\r\n", std::nullopt, "z: \"-07\" is not a valid number"},
        {"+1\t0\t0\t\r\n", std::nullopt, "NrOfVoxels says 9, but the block has only 0 voxel lines"},
        {"1\t-\t0\t\r\n", std::nullopt, "y: \"-\" is not a valid number"},
        {"1\t2\t3 \t\r\n", std::nullopt, "z: \"3 \" is not a valid number"},
        {"1\t\t3\t\r\n", std::nullopt, "y: \"\" is not a valid number"},
        {"1\t2\r\n", std::nullopt, "expected a voxel line \"x<TAB>y<TAB>z<TAB>\", found \"1\\t2\""},
        {"1\t2\t3\t\t\r\n", std::nullopt, "expected a voxel line"},
        {"1\t2\t3\t\r\r\n", std::nullopt, "a carriage return inside the line"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> lines = writersLines(8);
        lines.insert(lines.begin(), c.line);
        const std::string text = roiText(lines, lines.size());
        const Reading quick = read(text, true);
        const Reading careful = read(text, false);
        EXPECT_EQ(quick.message, careful.message);
        EXPECT_EQ(shown(quick.voxels), shown(careful.voxels));
        if (c.voxel) {
            EXPECT_EQ(quick.message, "");
            ASSERT_FALSE(quick.voxels.empty());
            EXPECT_EQ(shown({quick.voxels.front()}), shown({*c.voxel}));
        } else {
            const std::string start = "a.roi:" + std::to_string(kFirstVoxelLine) + ": " + c.message;
            EXPECT_EQ(quick.message.rfind(start, 0), 0u) << quick.message;
        }
    }
}

// The count a block announces against the lines that follow, a few of them or many (more than
// the reader takes in at a time), and the last without a line break.
TEST(RoiFileReader, AnnouncedCountsMustMatchTheLines) {
    struct CountCase {
        int lines;
        unsigned long long announced;
        const char* message; // empty: accepted
    } cases[] = {
        {1000, 1000, ""},
        {1000, 999, "a.roi:1017: more lines than NrOfVoxels announced"},
        {1000, 1001, "a.roi:1018: NrOfVoxels says 1001, but the block has only 1000 voxel lines"},
        // A header that claims far more voxels than the text could hold.
        {10, 4000000000,
         "a.roi:28: NrOfVoxels says 4000000000, but the block has only 10 voxel "
         "lines"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.announced) +
                     " announced");
        const std::string text = roiText(writersLines(c.lines), c.announced);
        const Reading quick = read(text, true);
        EXPECT_EQ(quick.message.rfind(c.message, 0), 0u) << quick.message;
        EXPECT_EQ(quick.message, read(text, false).message);
        if (*c.message == '\0') {
            EXPECT_EQ(shown(quick.voxels), shown(read(text, false).voxels));
            ASSERT_EQ(quick.voxels.size(), static_cast<std::size_t>(c.lines));
            EXPECT_EQ(quick.voxels.back().x, c.lines - 1);
        }
    }
    // The last line may lack its line break.
    std::string text = roiText(writersLines(100), 101) + "5\t6\t7";
    const Reading quick = read(text, true);
    ASSERT_EQ(quick.message, "");
    ASSERT_EQ(quick.voxels.size(), 101u);
    EXPECT_EQ(shown({quick.voxels.back()}), "5,6,7 ");
}

} // namespace
