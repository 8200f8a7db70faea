#pragma once

#include <map>
#include <string>
#include <vector>

namespace BenchSupport {

// A pair of benchmarks measured in the same run: `ours` against `baseline`. The ratio printed is
// baseline time / our time, so above 1 means ours is faster.
// With `budgetSeconds` set, the baseline is that fixed time instead of a benchmark.
struct Ratio {
    std::string label;
    std::string ours;
    std::string baseline;
    double budgetSeconds = 0;
};

// Runs the registered benchmarks, then prints one line per ratio ("ratio <label>: 3.41x"). `seconds`,
// when given, receives each benchmark's time per iteration in seconds.
int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios,
                  std::map<std::string, double>* seconds = nullptr);

}  // namespace BenchSupport
