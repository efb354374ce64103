// plain_voxel_lines.h - the quick way through the voxel lines of a ".roi" text.
#pragma once

#include "host_voxel.h"

#include <cstddef>
#include <string_view>
#include <vector>

// Reads voxel lines from `text` at `position`, up to `count` of them onto the end of `voxels`, as
// long as each is exactly as the writer writes it: "x<TAB>y<TAB>z", each number an optional "-"
// and then "0" alone or digits that do not start with 0, not "-0", within 32 bits; then an
// optional tab, an optional CR, and an LF. (The reader's careful way takes these lines alike.)
// Returns how many it read, with `position` just past them. It stops at the first other line (and
// before the text's last few lines), and says nothing about it: that is the careful way's to read
// and, if need be, to refuse with a message.
//
// Most of a ".roi" file is such lines; this reads them without looking for the end of each line
// first and without a test for the end of the text at every byte. It is kept out of the reader's
// large function, where the digits' loop would not get the registers it needs.
std::size_t readPlainVoxelLines(std::string_view text, std::size_t& position,
                                std::vector<HostVoxel>& voxels, std::size_t count);
