// boxed_voxel_lists.cpp - keeping each list's box as voxels are appended.
#include "boxed_voxel_lists.h"

#include <utility>

namespace pelmora {

// An empty list keeps a default-built box; boxOf must not be asked for it.
BoxedVoxelLists::BoxedVoxelLists(RoiVoxelLists lists)
    : lists_(std::move(lists)), boxes_(lists_.size()) {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        if (!lists_[i].empty()) {
            boxes_[i] = pelmora::boxOf(lists_[i].data(), lists_[i].data() + lists_[i].size());
        }
    }
}

// Lists added by growing are empty, so their default boxes are never read.
void BoxedVoxelLists::resize(std::size_t count) {
    boxes_.resize(count);
    lists_.resize(count);
}

// The box is left as it was. The next append finds the list empty and replaces the box.
void BoxedVoxelLists::clear(std::size_t index) {
    lists_[index].clear();
}

void BoxedVoxelLists::append(std::size_t index, const RoiVoxel* first, const RoiVoxel* last) {
    if (first == last) {
        return;
    }
    // The batch's box is found before the insert, so if the insert throws, the list and its box
    // stay as they were.
    const VoxelBox batch = pelmora::boxOf(first, last);
    RoiVoxelList& list = lists_[index];
    const bool wasEmpty = list.empty();
    list.insert(list.end(), first, last);
    if (wasEmpty) {
        boxes_[index] = batch;
    } else {
        widen(boxes_[index], batch);
    }
}

} // namespace pelmora
