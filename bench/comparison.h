// comparison.h - how the benchmarks compare their cases fairly.
//
// Disk syncs make single runs noisy, and the disk is shared: it may be slower for a while.
//  - Each case runs kRepetitions times, and the repetitions of all cases are interleaved at random,
//    so that a slow spell slows every case alike instead of one.
//  - The table shows the median of each case's repetitions, which the odd slow or fast run does
//    not move, where it would move the mean; the ratios after the table are ratios of medians.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

constexpr int kRepetitions = 9;

// Registers a case to compare: in milliseconds of real time (a sync's wait is part of the cost),
// kRepetitions times.
#define PELMORA_COMPARED_BENCHMARK(function)                                                       \
    BENCHMARK(function)                                                                            \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()                                                                            \
        ->Repetitions(bench::kRepetitions)

// benchmark::Initialize, with the repetitions interleaved at random unless the command line says
// otherwise (--benchmark_enable_random_interleaving=false).
void initialize(int* argc, char** argv);

class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter();

    // Shows the median row of each case, and keeps it; and any run that failed, with its error.
    void ReportRuns(const std::vector<Run>& runs) override;

    // The median real time of a case, in the case's time unit; 0 when the case did not run.
    double median(const std::string& name) const;

    // Prints the ratio numerator / denominator, each the sum of its cases' medians, with the
    // target it must meet ("at most" or "at least" `limit`) and whether it met it; or says that
    // it was not measured, when a case did not run (--benchmark_filter).
    enum class Bound { atMost, atLeast };
    void printRatio(const char* label, const std::vector<std::string>& numerator,
                    const std::vector<std::string>& denominator, Bound bound, double limit) const;

private:
    std::map<std::string, double> medians_;
};

} // namespace bench
