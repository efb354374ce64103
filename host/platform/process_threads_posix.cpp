// process_threads_posix.cpp - threads on Linux: /proc/self/task.
#include "process_threads.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>

std::vector<unsigned long long> threadsOfProcess() {
    std::vector<unsigned long long> threads;
    // Each entry of /proc/self/task whose name is a number is the kernel thread id of one thread
    // of this process; if the directory cannot be opened, the list comes back empty.
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return threads;
    }
    while (const dirent* entry = readdir(tasks)) {
        // Skips "." and ".." and any other name that does not start with a digit.
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') {
            threads.push_back(std::strtoull(entry->d_name, nullptr, 10));
        }
    }
    closedir(tasks);
    return threads;
}

ThreadMark markThreads() {
    ThreadMark mark;
    mark.ids = threadsOfProcess();
    return mark;
}

// The flag is ignored here: each call reads the directory again and keeps the ids not in the mark,
// in directory order, with a linear search of the mark for each id.
std::vector<unsigned long long> threadsStartedSince(const ThreadMark& mark, bool) {
    std::vector<unsigned long long> started;
    for (unsigned long long id : threadsOfProcess()) {
        if (std::find(mark.ids.begin(), mark.ids.end(), id) == mark.ids.end()) {
            started.push_back(id);
        }
    }
    return started;
}
