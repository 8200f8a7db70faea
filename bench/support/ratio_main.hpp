#pragma once

#include <string>
#include <vector>

namespace BenchSupport {

// A pair of benchmarks measured in the same run: `ours` against `baseline`. The ratio printed is
// baseline time / our time, so above 1 means ours is faster.
struct Ratio {
    std::string label;
    std::string ours;
    std::string baseline;
};

// Runs the registered benchmarks, then prints one line per ratio ("ratio <label>: 3.41x").
int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace BenchSupport
