/*
 * Runs a program's registered benchmarks and then relates pairs of them. While the suite runs, a
 * console reporter also stores each successful run's time per iteration under its full name.
 * RunWithRatios looks up both names of each Ratio there afterwards, so the names must match the
 * reported ones exactly, suffixes included. Unknown arguments end it with 1 before anything is
 * measured.
 */
#include "support/ratio_main.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace BenchSupport {

namespace {

// Prints as the console reporter does and remembers each run's time per iteration.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregate rows and failed runs are left out, so a pair with a failed side shows as
            // not measured.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Ratio& r : ratios) {
        auto ours = reporter.times.find(r.ours), base = reporter.times.find(r.baseline);
        if (ours == reporter.times.end() || base == reporter.times.end() || ours->second <= 0) {
            std::printf("ratio %s: not measured (filtered out?)\n", r.label.c_str());
            continue;
        }
        // A baseline of 300 and ours of 100 print 3.00x.
        std::printf("ratio %s: %.2fx (baseline %.1f / ours %.1f, time per iteration)\n", r.label.c_str(),
                    base->second / ours->second, base->second, ours->second);
    }
    return 0;
}

}  // namespace BenchSupport
