// roi_block_bounds.cpp - the heading numbers of a block, from the box around its voxels.
#include "roi_block_bounds.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace pelmora {

namespace {
// 64 bits hold every sum and difference of two 32-bit coordinates, so nothing here overflows
// before the check.
std::int32_t checkedBound(std::int64_t value, const char* name) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw std::out_of_range(std::string("ROI block ") + name + " " + std::to_string(value) +
                                " does not fit a 32-bit number: a voxel coordinate is too close "
                                "to the end of the range");
    }
    return static_cast<std::int32_t>(value);
}
} // namespace

RoiBlockBounds boundsOf(const VoxelBox& box) {
    const std::int32_t minX = box.lowX, maxX = box.highX;
    const std::int32_t minY = box.lowY, maxY = box.highY;
    const std::int32_t minZ = box.lowZ, maxZ = box.highZ;
    // The depth is never negative, so the division rounds down: to the upper middle slice.
    const std::int64_t depth = std::int64_t{maxZ} - minZ;
    return RoiBlockBounds{checkedBound(maxZ - depth / 2 + 1, "FromSlice"),
                          checkedBound(std::int64_t{minX} + 1, "Left"),
                          checkedBound(std::int64_t{maxX} + 2, "Right"),
                          checkedBound(std::int64_t{minY} + 1, "Top"),
                          checkedBound(std::int64_t{maxY} + 2, "Bottom")};
}

} // namespace pelmora
