// fair_file_write.cpp - the fair floor of the writer's job, with POSIX file services (the
// benchmarks are built for native Linux builds only).
#include "fair_file_write.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace bench {

// Opens the folder itself read-only and fsyncs it; true only when both the sync and the close
// succeed.
bool syncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A path without a slash means the current folder; otherwise the folder keeps its trailing
    // slash, so "a/b.roi" gives "a/".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool synced = ::fsync(descriptor) == 0;
    return ::close(descriptor) == 0 && synced;
}

bool writeReplacingFile(const std::string& bytes, const std::string& target) {
    const std::string temporary = target + ".floor.tmp";
    // With O_EXCL the open fails, and false is returned, when the temporary name already exists.
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) {
        return false;
    }
    // A short write counts as a failure, since it is not retried.
    const bool written =
        ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool synced = ::fsync(file) == 0;
    const bool closed = ::close(file) == 0;
    // The rename comes only after the data is synced and closed.
    if (written && synced && closed && std::rename(temporary.c_str(), target.c_str()) == 0) {
        return syncFolderOf(target);
    }
    ::unlink(temporary.c_str());
    return false;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace bench
