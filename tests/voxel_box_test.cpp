// voxel_box_test.cpp - the box around voxels, as the merge keeps it and the writer trusts it, and
// the lines of voxels whose numbers come from ready texts.
#include "boxed_voxel_lists.h"
#include "roi_file_header.h"
#include "roi_file_test_support.h"
#include "voxel_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using pelmora::VoxelBox;

VoxelBox plainBoxOf(const RoiVoxelList& voxels) {
    VoxelBox box{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    for (const RoiVoxel& v : voxels) {
        box.lowX = std::min(box.lowX, v.x);
        box.highX = std::max(box.highX, v.x);
        box.lowY = std::min(box.lowY, v.y);
        box.highY = std::max(box.highY, v.y);
        box.lowZ = std::min(box.lowZ, v.z);
        box.highZ = std::max(box.highZ, v.z);
    }
    return box;
}

std::string shown(const VoxelBox& b) {
    return std::to_string(b.lowX) + ".." + std::to_string(b.highX) + ", " + std::to_string(b.lowY) +
           ".." + std::to_string(b.highY) + ", " + std::to_string(b.lowZ) + ".." +
           std::to_string(b.highZ);
}

// Values at the ends of 16 bits and beyond, where the fast way must notice that it cannot tell,
// in every position of a batch (the first, a pair's second, the odd last one) and in lists of
// every length up to a few turns of its loop.
TEST(VoxelBox, IsTheBoxOfEveryVoxelWhateverTheirSizeAndPlace) {
    const std::int32_t edges[] = {INT32_MIN, -32769, -32768, -32767, -1,    0,
                                  1023,      1024,   32766,  32767,  32768, INT32_MAX};
    for (std::size_t count = 1; count <= 11; ++count) {
        for (std::size_t place = 0; place < count; ++place) {
            for (const std::int32_t edge : edges) {
                for (int axis = 0; axis < 3; ++axis) {
                    RoiVoxelList voxels(count, RoiVoxel{1.0f, 5, -6, 7});
                    for (std::size_t i = 0; i < count; ++i) {
                        voxels[i].x += static_cast<std::int32_t>(i % 3);
                    }
                    std::int32_t* coordinate[] = {&voxels[place].x, &voxels[place].y,
                                                  &voxels[place].z};
                    *coordinate[axis] = edge;
                    const VoxelBox box =
                        pelmora::boxOf(voxels.data(), voxels.data() + voxels.size());
                    ASSERT_EQ(shown(box), shown(plainBoxOf(voxels)))
                        << count << " voxels, " << edge << " on axis " << axis << " of voxel "
                        << place;
                }
            }
        }
    }
}

TEST(BoxedVoxelLists, BoxFollowsEveryAppendAndStartsAfreshAfterClear) {
    const RoiVoxelList voxels = roi_file_test::voxelsFillingSeveralBuffers();
    pelmora::BoxedVoxelLists lists;
    lists.resize(1);
    lists.append(0, voxels.data(), voxels.data() + 3);
    lists.append(0, voxels.data() + 3, voxels.data() + 3); // nothing
    lists.append(0, voxels.data() + 3, voxels.data() + voxels.size());
    ASSERT_EQ(lists.lists()[0].size(), voxels.size());
    EXPECT_EQ(std::memcmp(lists.lists()[0].data(), voxels.data(), voxels.size() * sizeof(RoiVoxel)),
              0);
    EXPECT_EQ(shown(lists.boxOf(0)), shown(plainBoxOf(voxels)));

    lists.clear(0);
    const RoiVoxelList small = {RoiVoxel{1.0f, 3, 4, 5}, RoiVoxel{1.0f, 2, 9, 5}};
    lists.append(0, small.data(), small.data() + small.size());
    EXPECT_EQ(shown(lists.boxOf(0)), shown(plainBoxOf(small))) << "the old voxels are forgotten";

    const pelmora::BoxedVoxelLists taken(RoiVoxelLists{voxels, {}, small});
    EXPECT_EQ(shown(taken.boxOf(0)), shown(plainBoxOf(voxels)));
    EXPECT_EQ(shown(taken.boxOf(2)), shown(plainBoxOf(small)));
}

// Blocks inside 0 to 1023 on every axis get their lines from ready texts; a block that reaches
// one step beyond, on any axis, the general way. Both must give the plain decimal text.
TEST(RoiFileWriter, LinesOfSmallAndLargeBlocksAreThePlainNumbers) {
    struct Case {
        const char* what;
        RoiVoxel corner;
    };
    const Case cases[] = {{"inside", {1.0f, 1023, 1023, 1023}}, {"x beyond", {1.0f, 1024, 0, 0}},
                          {"y beyond", {1.0f, 0, 1024, 0}},     {"z beyond", {1.0f, 0, 0, 1024}},
                          {"x below", {1.0f, -1, 0, 0}},        {"z below", {1.0f, 0, 0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoiVoxelList voxels = {c.corner};
        for (std::int32_t i = 0; i < 3000; ++i) { // every length of 0 to 1023, odd counts too
            voxels.push_back(RoiVoxel{1.0f, i % 1024, (i * 7) % 1024, (i * 13) % 1024});
        }
        std::string expectedLines;
        for (const RoiVoxel& v : voxels) {
            expectedLines += std::to_string(v.x) + '\t' + std::to_string(v.y) + '\t' +
                             std::to_string(v.z) + "\t\r\n";
        }
        roi_file_test::ScratchFolder folder;
        const std::string path = folder.path("block.roi");
        ASSERT_TRUE(RoiFileHeader(5, 1, 0, 0, 1).writeRoiFile({voxels}, path.c_str()));
        const std::string file = roi_file_test::readFile(path);
        ASSERT_GE(file.size(), expectedLines.size());
        EXPECT_EQ(file.substr(file.size() - expectedLines.size()), expectedLines);
    }
}

} // namespace
