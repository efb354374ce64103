// fair_file_write.h - the floor of writing a ".roi" file the way the writer must write it.
//
// The writer cannot just write its bytes: it puts them in a temporary file beside the target,
// syncs that file to disk and renames it over the old file, so that a reader never sees part of
// a file, even after a power cut. The fair floor does exactly that with bytes made beforehand, in
// a single write, and syncs the folder so that the rename too is on the disk: what is left between
// the writer and this floor is the cost of making the text.
#pragma once

#include <string>

namespace bench {

// Writes `bytes` to a new temporary file beside `target`, syncs it to disk, closes it, renames
// it over `target` and syncs the folder. False when any step failed.
bool writeReplacingFile(const std::string& bytes, const std::string& target);

// Syncs the folder that holds `path`, so that a rename into it is on the disk.
bool syncFolderOf(const std::string& path);

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

} // namespace bench
