// merge_bench.cpp - a whole merge through the real plug-in library, next to the sum of what a
// merge cannot avoid.
//
// This program is an in-process host: it exports the services a plug-in calls, loads the built
// PelmoraPlugin.so and drives executePostRun, which gathers 4 ROIs of 250,000 voxels each, copies
// the list for the writer and writes the merged ".roi" file. The plug-in finds its host by the
// executable's file name, so this benchmark is built under the name "Nerolt".
//
// Reported in the same run, each the median of its repetitions:
//  - Merge:          the whole executePostRun (gathering, copy, write);
//  - HostCalls:      the calls a gathering makes to the host, through pointers as the plug-in
//                    makes them (the counts at every test of its loops, the coordinates of every
//                    voxel), each voxel stored into a list that already has room for all;
//  - CopyForWriter:  copying the merged list, as the writer receives its own copy, and freeing it;
//  - FairWrite:      the merged file's bytes, made beforehand, written as the writer must write
//                    them: a temporary file, one write, sync, rename over the old file, folder
//                    sync.
// After the table: the merge against the sum of the three, and the peak of memory the plug-in
// allocated during one merge against the size of the two voxel lists (the gathered list and the
// writer's copy). The peak is measured by this program's operator new, which the plug-in's
// allocations bind to.
#include "../host/platform/plugin_library.h"
#include "../merge/roi_voxel.h"
#include "../plugin/nerolt_plugin_interface.h"

#include "comparison.h"
#include "counting_allocator.h"
#include "fair_file_write.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

#define BENCH_EXPORT __attribute__((visibility("default")))

// ---- The host's side: four box ROIs of 250,000 voxels, a complete run, a fixed file name.
namespace {
constexpr int kRois = 4;
constexpr int kVoxelsPerRoi = 250'000; // 100 x 50 x 50
std::string savePath;

void coordinatesOf(int roi, int voxel, int* x, int* y, int* z) {
    *x = 30 * roi + voxel % 100;
    *y = (voxel / 100) % 50;
    *z = voxel / 5000;
}
} // namespace

extern "C" {
BENCH_EXPORT void tGetVersionOfNerolt(int* major, int* minor, int* subVersion) {
    *major = 3;
    *minor = 0;
    *subVersion = 0;
}
BENCH_EXPORT void tGetPluginsPath(char* path) {
    std::strcpy(path, ".");
}
BENCH_EXPORT void tLogText(const char*) {}
BENCH_EXPORT void tGetSaveFileName(const char*, char*, const char*, char* fileName) {
    std::strcpy(fileName, savePath.c_str());
}
BENCH_EXPORT int tGetCurrentTimePoint() {
    return 10;
}
BENCH_EXPORT int tGetExpectedNrOfTimePoints() {
    return 10;
}
BENCH_EXPORT void tGetTargetFolder(char* folder) {
    std::strcpy(folder, ".");
}
BENCH_EXPORT int tGetNrOfROIs() {
    return kRois;
}
BENCH_EXPORT int tGetNrOfVoxelsOfROI(int) {
    return kVoxelsPerRoi;
}
BENCH_EXPORT void tGetCoordsOfVoxelOfROI(int roi, int voxel, int* x, int* y, int* z) {
    coordinatesOf(roi, voxel, x, y, z);
}
}

namespace {

struct DeletePlugin {
    void operator()(NeroltPluginInterface* plugin) const { delete plugin; }
};

std::unique_ptr<PluginLibrary> library;
std::unique_ptr<NeroltPluginInterface, DeletePlugin> plugin;
std::string fileBytes;

void Merge(benchmark::State& state) {
    for (auto _ : state) {
        plugin->executePostRun();
    }
}

void HostCalls(benchmark::State& state) {
    // Pointers the compiler cannot see through, as the plug-in's table of host services is.
    int (*nrOfROIs)() = &tGetNrOfROIs;
    int (*nrOfVoxelsOfROI)(int) = &tGetNrOfVoxelsOfROI;
    void (*coordsOfVoxelOfROI)(int, int, int*, int*, int*) = &tGetCoordsOfVoxelOfROI;
    benchmark::DoNotOptimize(nrOfROIs);
    benchmark::DoNotOptimize(nrOfVoxelsOfROI);
    benchmark::DoNotOptimize(coordsOfVoxelOfROI);
    // Each answer must be kept: into a list that already has room for all of them.
    RoiVoxelList voxels(std::size_t{kRois} * kVoxelsPerRoi);
    for (auto _ : state) {
        RoiVoxel* next = voxels.data();
        for (int roi = 0; roi < nrOfROIs(); ++roi) {
            for (int voxel = 0; voxel < nrOfVoxelsOfROI(roi); ++voxel) {
                int x = 0;
                int y = 0;
                int z = 0;
                coordsOfVoxelOfROI(roi, voxel, &x, &y, &z);
                *next++ = RoiVoxel{1.0f, x, y, z};
            }
        }
        benchmark::DoNotOptimize(voxels.data());
        benchmark::ClobberMemory();
    }
}

void CopyForWriter(benchmark::State& state) {
    RoiVoxelList merged;
    for (int roi = 0; roi < kRois; ++roi) {
        for (int voxel = 0; voxel < kVoxelsPerRoi; ++voxel) {
            int x = 0;
            int y = 0;
            int z = 0;
            coordinatesOf(roi, voxel, &x, &y, &z);
            merged.push_back(RoiVoxel{1.0f, x, y, z});
        }
    }
    const RoiVoxelLists lists{merged};
    for (auto _ : state) {
        RoiVoxelLists copy = lists;
        benchmark::DoNotOptimize(copy.front().data());
    }
}

void FairWrite(benchmark::State& state) {
    const std::string path = savePath + ".floor";
    for (auto _ : state) {
        if (!bench::writeReplacingFile(fileBytes, path)) {
            state.SkipWithError("the floor's write failed");
        }
    }
    fs::remove(path);
}

} // namespace

PELMORA_COMPARED_BENCHMARK(Merge);
PELMORA_COMPARED_BENCHMARK(HostCalls);
PELMORA_COMPARED_BENCHMARK(CopyForWriter);
PELMORA_COMPARED_BENCHMARK(FairWrite);

int main(int argc, char** argv) {
    bench::initialize(&argc, argv);
    const fs::path folder = fs::path(argv[0]).parent_path() / "merge-bench-scratch";
    fs::create_directories(folder);
    savePath = (folder / "merged.roi").string();

    library = std::make_unique<PluginLibrary>(PELMORA_PLUGIN_LIBRARY);
    if (!library->isLoaded()) {
        std::cerr << "cannot load " << PELMORA_PLUGIN_LIBRARY << ": " << library->error() << '\n';
        return 1;
    }
    auto* create = reinterpret_cast<CreatePluginFunction*>(library->find("createPlugin"));
    plugin.reset(create());
    if (!plugin->initPlugin()) {
        std::cerr << "initPlugin refused this host\n";
        return 1;
    }

    // One merge outside the timing: the file bytes for the floor, and the memory peak of a merge
    // on a fresh object.
    {
        std::unique_ptr<NeroltPluginInterface, DeletePlugin> fresh(create());
        fresh->initPlugin();
        const std::size_t before = counting_allocator::liveBytes();
        counting_allocator::resetPeak();
        fresh->executePostRun();
        const std::size_t peak = counting_allocator::peakBytes() - before;
        const std::size_t listBytes = std::size_t{kRois} * kVoxelsPerRoi * sizeof(RoiVoxel);
        fileBytes = bench::readFile(savePath);
        std::printf("File: %zu bytes, %d voxels; medians of %d repetitions. Peak memory of one "
                    "merge: %.1f MiB; two voxel lists: %.1f MiB (peak / two lists = %.2f)\n",
                    fileBytes.size(), kRois * kVoxelsPerRoi, bench::kRepetitions,
                    static_cast<double>(peak) / 1048576.0,
                    2.0 * static_cast<double>(listBytes) / 1048576.0,
                    static_cast<double>(peak) / (2.0 * static_cast<double>(listBytes)));
    }

    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The target: what the merge does beyond what it cannot avoid (keeping its list, the bounds of
    // the block, making the text) may cost at most as much as what it cannot avoid.
    std::printf("\n");
    reporter.printRatio("merge / (host calls + copy + fair write)", {"Merge"},
                        {"HostCalls", "CopyForWriter", "FairWrite"},
                        bench::MedianReporter::Bound::atMost, 2.0);

    plugin.reset();
    library.reset();
    fs::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
