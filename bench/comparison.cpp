// comparison.cpp - interleaved repetitions, the median rows of the table, and ratios of medians.
#include "comparison.h"

#include <cstdio>
#include <unistd.h>

namespace bench {

void initialize(int* argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + *argc);
    // First, so that the same flag given on the command line comes later and wins.
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    // Initialize removed the flags it read; hand back what is left, for the unrecognised ones.
    for (int i = 0; i < count; ++i) {
        argv[i] = arguments[static_cast<std::size_t>(i)];
    }
    *argc = count;
}

// Colours only on a terminal, as the library's own reporter does.
MedianReporter::MedianReporter()
    : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
    std::vector<Run> shown;
    for (const Run& run : runs) {
        if (run.error_occurred) {
            shown.push_back(run); // the error message
        } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
            shown.push_back(run);
        }
    }
    if (!shown.empty()) {
        ConsoleReporter::ReportRuns(shown);
    }
}

double MedianReporter::median(const std::string& name) const {
    const auto found = medians_.find(name);
    return found == medians_.end() ? 0.0 : found->second;
}

void MedianReporter::printRatio(const char* label, const std::vector<std::string>& numerator,
                                const std::vector<std::string>& denominator, Bound bound,
                                double limit) const {
    double sums[2] = {0.0, 0.0};
    const std::vector<std::string>* parts[2] = {&numerator, &denominator};
    for (int side = 0; side < 2; ++side) {
        for (const std::string& name : *parts[side]) {
            if (median(name) == 0.0) {
                std::printf("%-42s not measured: %s did not run\n", label, name.c_str());
                return;
            }
            sums[side] += median(name);
        }
    }
    const double ratio = sums[0] / sums[1];
    const bool met = bound == Bound::atMost ? ratio <= limit : ratio >= limit;
    std::printf("%-42s %5.2f  (%.1f / %.1f)  target: at %s %.1f, %s\n", label, ratio, sums[0],
                sums[1], bound == Bound::atMost ? "most" : "least", limit, met ? "met" : "MISSED");
}

} // namespace bench
