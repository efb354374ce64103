// roi_file_writer_bench.cpp - how fast the ".roi" writer is, next to the least that its job
// costs and next to the obvious way of doing the same job.
//
// Every case does the writer's whole job for the same file (one list of 1,000,000 voxels with
// coordinates 0..255): the bytes go to a temporary file beside the target, which is synced to disk
// and renamed over the old file, and the folder is synced.
//  - Writer:       RoiFileHeader::writeRoiFile.
//  - FairFloor:    the identical bytes, made beforehand, in one write (fair_file_write.h).
//                  Writer / FairFloor is the cost of making the text, on top of what must be done.
//  - PlainStream:  std::ofstream << each number into the temporary file, then the same syncs and
//                  rename: the straightforward writer of the same bytes.
// The table shows the median of the repetitions; the ratios and their targets follow it. Files go
// to a scratch folder beside the executable, on the build's own disk (a RAM-backed /tmp would make
// the syncs free), removed at the end.
#include "comparison.h"
#include "fair_file_write.h"
#include "roi_file_header.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const RoiFileHeader header(5, 1, 0, 0, 1);
fs::path scratchFolder;

std::string scratchPath(const char* name) {
    return (scratchFolder / name).string();
}

const RoiVoxelLists& benchmarkLists() {
    static const RoiVoxelLists lists = [] {
        std::mt19937 random(42);
        std::uniform_int_distribution<std::int32_t> coordinate(0, 255);
        RoiVoxelList voxels(1000000);
        for (RoiVoxel& voxel : voxels) {
            voxel = RoiVoxel{1.0f, coordinate(random), coordinate(random), coordinate(random)};
        }
        return RoiVoxelLists{voxels};
    }();
    return lists;
}

// The writer's exact output, made once; the floor writes these bytes.
const std::string& preparedBytes() {
    static const std::string bytes = [] {
        const std::string path = scratchPath("prepared.roi");
        header.writeRoiFile(benchmarkLists(), path.c_str());
        return bench::readFile(path);
    }();
    return bytes;
}

// The straightforward way: a stream and its number formatting, then the same syncs and rename.
bool writeWithPlainStream(const RoiFileHeader& fileHeader, const RoiVoxelLists& lists,
                          const std::string& path) {
    const std::string temporary = path + ".stream.tmp";
    std::ofstream out(temporary, std::ios::binary);
    out << "FileVersion:\t" << fileHeader.fileVersion << "\r\n\r\n"
        << "SaveVoxelsInROIs:\t" << fileHeader.saveVoxelsInROIs << "\r\n\r\n"
        << "SaveSortedVoxelList:\t" << fileHeader.saveSortedVoxelList << "\r\n\r\n"
        << "SaveROIMaxPSC:\t" << fileHeader.saveROIMaxPSC << "\r\n\r\n"
        << "NrOfTCPlots:\t" << fileHeader.nrOfTCPlots;
    for (std::int32_t i = 0; i < fileHeader.nrOfTCPlots; ++i) {
        const RoiVoxelList& voxels = lists[static_cast<std::size_t>(i)];
        auto [minX, maxX] = std::minmax_element(
            voxels.begin(), voxels.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        auto [minY, maxY] = std::minmax_element(
            voxels.begin(), voxels.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
        auto [minZ, maxZ] = std::minmax_element(
            voxels.begin(), voxels.end(), [](const auto& a, const auto& b) { return a.z < b.z; });
        out << "\r\n\r\nNrOfTCs:\t1\r\nFromSlice:\t" << maxZ->z - (maxZ->z - minZ->z) / 2 + 1
            << "\r\nLeft:\t" << minX->x + 1 << "\r\nRight:\t" << maxX->x + 2 << "\r\nTop:\t"
            << minY->y + 1 << "\r\nBottom:\t" << maxY->y + 2 << "\r\nNrOfVoxels:\t" << voxels.size()
            << "\r\n";
        for (const RoiVoxel& voxel : voxels) {
            out << voxel.x << '\t' << voxel.y << '\t' << voxel.z << "\t\r\n";
        }
    }
    out.close();
    // A stream has no descriptor to sync; syncing the file through another one has the same
    // effect, since it is the file's data that goes to the disk.
    const int file = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = file >= 0 && ::fsync(file) == 0;
    if (file >= 0) {
        ::close(file);
    }
    return !out.fail() && synced && std::rename(temporary.c_str(), path.c_str()) == 0 &&
           bench::syncFolderOf(path);
}

void setBytesProcessed(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(preparedBytes().size()));
}

void Writer(benchmark::State& state) {
    const std::string path = scratchPath("writer.roi");
    for (auto _ : state) {
        // The writer takes its own copy of the lists; making that copy is the caller's work.
        state.PauseTiming();
        RoiVoxelLists copy = benchmarkLists();
        state.ResumeTiming();
        if (!header.writeRoiFile(std::move(copy), path.c_str())) {
            state.SkipWithError("writeRoiFile failed");
        }
    }
    setBytesProcessed(state);
}

void FairFloor(benchmark::State& state) {
    const std::string path = scratchPath("floor.roi");
    for (auto _ : state) {
        if (!bench::writeReplacingFile(preparedBytes(), path)) {
            state.SkipWithError("the floor's write failed");
        }
    }
    setBytesProcessed(state);
}

void PlainStream(benchmark::State& state) {
    const std::string path = scratchPath("plain-stream.roi");
    for (auto _ : state) {
        if (!writeWithPlainStream(header, benchmarkLists(), path)) {
            state.SkipWithError("std::ofstream failed");
        }
    }
    setBytesProcessed(state);
}

PELMORA_COMPARED_BENCHMARK(Writer);
PELMORA_COMPARED_BENCHMARK(FairFloor);
PELMORA_COMPARED_BENCHMARK(PlainStream);

// Stops a run whose comparison would be meaningless: the plain stream must give the writer's bytes.
bool writersAgree() {
    const std::string path = scratchPath("check.roi");
    return writeWithPlainStream(header, benchmarkLists(), path) &&
           bench::readFile(path) == preparedBytes();
}

} // namespace

int main(int argc, char** argv) {
    bench::initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    scratchFolder = fs::absolute(fs::path(argv[0])).parent_path() / "roi-file-writer-bench-scratch";
    fs::create_directories(scratchFolder);
    if (!writersAgree()) {
        std::cerr
            << "the writers disagree: the plain stream writer does not give the writer's bytes\n";
        fs::remove_all(scratchFolder);
        return 1;
    }
    std::printf("file: %zu bytes, 1 list of %zu voxels; medians of %d repetitions\n",
                preparedBytes().size(), benchmarkLists()[0].size(), bench::kRepetitions);

    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The targets. The writer's own work, making the text, may cost at most what the write that
    // no writer can avoid costs. The hand-made formatting must at least halve the time of the
    // obvious way, or it is not worth its code.
    std::printf("\n");
    reporter.printRatio("writer / fair floor", {"Writer"}, {"FairFloor"},
                        bench::MedianReporter::Bound::atMost, 2.0);
    reporter.printRatio("plain stream / writer", {"PlainStream"}, {"Writer"},
                        bench::MedianReporter::Bound::atLeast, 2.0);
    fs::remove_all(scratchFolder);
    return 0;
}
