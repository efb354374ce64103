// voxel_box.h - the smallest box around some voxels: the lowest and highest x, y and z.
#pragma once

#include "roi_voxel.h"

#include <cstdint>

namespace pelmora {

struct VoxelBox {
    std::int32_t lowX, highX;
    std::int32_t lowY, highY;
    std::int32_t lowZ, highZ;
};

// The box around the voxels from `first` up to `last`, which must be at least one. Meant for a
// batch that is still in the cache: every voxel is read once.
VoxelBox boxOf(const RoiVoxel* first, const RoiVoxel* last);

// `box` grown to hold `other` too.
inline void widen(VoxelBox& box, const VoxelBox& other) {
    box.lowX = other.lowX < box.lowX ? other.lowX : box.lowX;
    box.highX = other.highX > box.highX ? other.highX : box.highX;
    box.lowY = other.lowY < box.lowY ? other.lowY : box.lowY;
    box.highY = other.highY > box.highY ? other.highY : box.highY;
    box.lowZ = other.lowZ < box.lowZ ? other.lowZ : box.lowZ;
    box.highZ = other.highZ > box.highZ ? other.highZ : box.highZ;
}

inline bool operator==(const VoxelBox& a, const VoxelBox& b) {
    return a.lowX == b.lowX && a.highX == b.highX && a.lowY == b.lowY && a.highY == b.highY &&
           a.lowZ == b.lowZ && a.highZ == b.highZ;
}

} // namespace pelmora
