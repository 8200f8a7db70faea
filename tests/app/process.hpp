#pragma once

#include <string>
#include <vector>

namespace TestSupport {

struct ProcessResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the kestrune executable with `args` (no shell) and collects its output.
ProcessResult RunKestrune(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

}  // namespace TestSupport
