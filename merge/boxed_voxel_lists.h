// boxed_voxel_lists.h - voxel lists that carry the box around each list's voxels.
#pragma once

#include "roi_voxel.h"
#include "voxel_box.h"

#include <cstddef>
#include <vector>

namespace pelmora {

// Each box is always the box of its list: the lists change only through this class, which
// widens the box with every voxel it appends. So a writer handed these lists can trust the boxes
// and need not pass over the voxels to find them; a copy carries its boxes with it.
class BoxedVoxelLists {
public:
    BoxedVoxelLists() = default;
    // Takes `lists` over and finds each list's box: one pass over every voxel.
    explicit BoxedVoxelLists(RoiVoxelLists lists);

    const RoiVoxelLists& lists() const { return lists_; }
    std::size_t size() const { return lists_.size(); }
    // The box around the voxels of list `index`, which must hold at least one.
    const VoxelBox& boxOf(std::size_t index) const { return boxes_[index]; }

    // Exactly `count` lists: new ones are empty, those past `count` are dropped.
    void resize(std::size_t count);
    // List `index` without voxels.
    void clear(std::size_t index);
    // Appends the voxels from `first` up to `last` to list `index`, in order. The box is taken
    // from the batch, best while it is still in the cache. If memory runs out, the list and its
    // box stay as they were.
    void append(std::size_t index, const RoiVoxel* first, const RoiVoxel* last);

private:
    RoiVoxelLists lists_;
    // boxes_[i] is the box of lists_[i] whenever that list holds a voxel.
    std::vector<VoxelBox> boxes_;
};

} // namespace pelmora
