// voxel_box.cpp - the box around a batch of voxels.
//
// Where the processor has SSE2 (every 64-bit x86, and 32-bit builds made for it), the box is
// taken two voxels at a time in 16-bit lanes: the coordinates of a scan are small, and narrowing
// them with signed saturation keeps every value that fits 16 bits exact and pins every other one
// to the lane's end. So a lane whose lowest or highest value reached an end may hold a pinned
// value, and only then is the batch taken again in 32 bits. Elsewhere (and for that second look)
// a plain loop does it.
#include "voxel_box.h"

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define PELMORA_BOX_IN_16_BIT_LANES 1
#endif

namespace pelmora {

namespace {

VoxelBox boxIn32Bits(const RoiVoxel* first, const RoiVoxel* last) {
    VoxelBox box{first->x, first->x, first->y, first->y, first->z, first->z};
    for (const RoiVoxel* voxel = first + 1; voxel != last; ++voxel) {
        box.lowX = voxel->x < box.lowX ? voxel->x : box.lowX;
        box.highX = voxel->x > box.highX ? voxel->x : box.highX;
        box.lowY = voxel->y < box.lowY ? voxel->y : box.lowY;
        box.highY = voxel->y > box.highY ? voxel->y : box.highY;
        box.lowZ = voxel->z < box.lowZ ? voxel->z : box.lowZ;
        box.highZ = voxel->z > box.highZ ? voxel->z : box.highZ;
    }
    return box;
}

#if defined(PELMORA_BOX_IN_16_BIT_LANES)
static_assert(sizeof(RoiVoxel) == 16, "a voxel fills one 128-bit register: value, x, y, z");

// The 16-bit lanes hold value, x, y, z of one voxel, then of the next; the value lanes are
// never looked at.
bool boxIn16Bits(const RoiVoxel* first, const RoiVoxel* last, VoxelBox& box) {
    __m128i low = _mm_set1_epi16(INT16_MAX);
    __m128i high = _mm_set1_epi16(INT16_MIN);
    const RoiVoxel* voxel = first;
    const auto pairOf = [](const RoiVoxel* two) {
        return _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(two)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(two + 1)));
    };
    // Four voxels a turn: the loop's own test then costs a quarter as much a voxel.
    for (; last - voxel >= 4; voxel += 4) {
        const __m128i pair = pairOf(voxel);
        const __m128i nextPair = pairOf(voxel + 2);
        low = _mm_min_epi16(low, _mm_min_epi16(pair, nextPair));
        high = _mm_max_epi16(high, _mm_max_epi16(pair, nextPair));
    }
    for (; last - voxel >= 2; voxel += 2) {
        const __m128i pair = pairOf(voxel);
        low = _mm_min_epi16(low, pair);
        high = _mm_max_epi16(high, pair);
    }
    if (voxel != last) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(voxel));
        const __m128i twice = _mm_packs_epi32(a, a);
        low = _mm_min_epi16(low, twice);
        high = _mm_max_epi16(high, twice);
    }
    alignas(16) std::int16_t lows[8];
    alignas(16) std::int16_t highs[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lows), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(highs), high);
    std::int32_t ends[6];
    for (int axis = 0; axis < 3; ++axis) {
        const int lane = axis + 1;
        const std::int16_t lowest = lows[lane] < lows[lane + 4] ? lows[lane] : lows[lane + 4];
        const std::int16_t highest = highs[lane] > highs[lane + 4] ? highs[lane] : highs[lane + 4];
        if (lowest == INT16_MIN || highest == INT16_MAX) {
            return false; // a value may have been pinned
        }
        ends[2 * axis] = lowest;
        ends[2 * axis + 1] = highest;
    }
    box = VoxelBox{ends[0], ends[1], ends[2], ends[3], ends[4], ends[5]};
    return true;
}
#endif

} // namespace

VoxelBox boxOf(const RoiVoxel* first, const RoiVoxel* last) {
#if defined(PELMORA_BOX_IN_16_BIT_LANES)
    VoxelBox box;
    if (boxIn16Bits(first, last, box)) {
        return box;
    }
#endif
    return boxIn32Bits(first, last);
}

} // namespace pelmora
