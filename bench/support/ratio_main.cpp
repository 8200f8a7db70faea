/*
 * Runs the registered benchmarks with the usual console output, then prints each requested ratio
 * as reference time over our own, so above 1 means ours is faster. A reporter records the timings
 * by full benchmark name while it prints, and the ratios are looked up by those names after the
 * run. The result is informative only: a poor or missing ratio does not change the exit code.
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
            // Aggregates such as a mean are skipped, and so are failed runs, which then count as
            // not measured.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
                // The multiplier is units per second: 250 ms / 1000 = 0.25 s.
                seconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // in each benchmark's own unit
    std::map<std::string, double> seconds;
};

}  // namespace

int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios,
                  std::map<std::string, double>* seconds) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (seconds) *seconds = reporter.seconds;
    for (const Ratio& r : ratios) {
        // A positive budget replaces the baseline: 2 s against a measured 0.5 s prints 4.00x.
        if (r.budgetSeconds > 0) {
            auto ours = reporter.seconds.find(r.ours);
            if (ours == reporter.seconds.end() || ours->second <= 0) {
                std::printf("ratio %s: not measured (filtered out?)\n", r.label.c_str());
                continue;
            }
            std::printf("ratio %s: %.2fx (budget %.3f s / ours %.3f s)\n", r.label.c_str(),
                        r.budgetSeconds / ours->second, r.budgetSeconds, ours->second);
            continue;
        }
        // These times are unconverted, so both benchmarks must use the same unit.
        auto ours = reporter.times.find(r.ours), base = reporter.times.find(r.baseline);
        if (ours == reporter.times.end() || base == reporter.times.end() || ours->second <= 0) {
            std::printf("ratio %s: not measured (filtered out?)\n", r.label.c_str());
            continue;
        }
        std::printf("ratio %s: %.2fx (baseline %.1f / ours %.1f, time per iteration)\n", r.label.c_str(),
                    base->second / ours->second, base->second, ours->second);
    }
    return 0;
}

}  // namespace BenchSupport
