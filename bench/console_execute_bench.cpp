// Splitting and executing a four-argument console command against calling the same handler directly
// with the same, already-parsed arguments. Prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "console/commander.hpp"

namespace {

// The handler that both paths call. It folds every argument into sum so that none can be optimised
// away: the line's values add 12 + 6 (1.5 + 2 + 3 + 0.25 = 6.75, truncated) + 4 (the length of
// "fast") = 22 per call.
struct Target {
    std::int64_t sum = 0;
    void Move(int steps, Engine::Vector3 to, float speed, const std::string& mode) {
        sum += steps + static_cast<std::int64_t>(to.x + to.y + to.z + speed) +
               static_cast<std::int64_t>(mode.size());
    }
};

const char* const LINE = "move 12 (1.5,2,3) 0.25 fast";

void BM_DirectCall(benchmark::State& state) {
    Target target;
    // The pointer itself is volatile, so it is read again for each call and the compiler cannot
    // collapse the loop into a single addition.
    Target* volatile t = &target;
    const std::string mode = "fast";
    for (auto _ : state) {
        int steps = 12;
        Engine::Vector3 to(1.5f, 2, 3);
        float speed = 0.25f;
        // Makes the compiler treat the arguments as unknown values, so the call is not specialised
        // for these constants.
        benchmark::DoNotOptimize(steps);
        benchmark::DoNotOptimize(to);
        benchmark::DoNotOptimize(speed);
        t->Move(steps, to, speed, mode);
    }
    benchmark::DoNotOptimize(target.sum);
}

void BM_Split(benchmark::State& state) {
    Core::Log::ParametersSplitter splitter;
    std::vector<std::string> tokens;
    for (auto _ : state) {
        splitter.TrySplitParameters(LINE, tokens);
        benchmark::DoNotOptimize(tokens.data());
    }
}

void BM_ExecuteCommand(benchmark::State& state) {
    Target target;
    Core::Log::Commander commander;
    commander.AddCommand("move", "moves", &Target::Move, &target, {"steps", "to", "speed", "mode"});
    for (auto _ : state)
        benchmark::DoNotOptimize(commander.ExecuteCommand(LINE));
    // Each successful call adds 22, so a zero sum means that no command reached the handler and
    // the timing would be meaningless.
    if (target.sum == 0) state.SkipWithError("the handler never ran");
}

BENCHMARK(BM_DirectCall);
BENCHMARK(BM_Split);
BENCHMARK(BM_ExecuteCommand);

// Keeps each benchmark's time per iteration so that the ratio can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregate rows (mean, median) are left out. With repetitions, the last one
            // overwrites the earlier ones. The adjusted time is in the benchmark's own unit, which
            // is nanoseconds only while none of them sets another with Unit().
            if (run.run_type == Run::RT_Iteration)
                nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark left out by a filter has no entry, so operator[] yields 0. The check below then
    // prints no ratio instead of dividing by zero.
    const double direct = reporter.nanoseconds["BM_DirectCall"];
    const double execute = reporter.nanoseconds["BM_ExecuteCommand"];
    const double split = reporter.nanoseconds["BM_Split"];
    if (direct > 0 && execute > 0) {
        std::printf("split: %.1f ns, execute: %.1f ns, direct call: %.2f ns; execute / direct call = %.0fx\n",
                    split, execute, direct, execute / direct);
    }
    benchmark::Shutdown();
    return 0;
}
