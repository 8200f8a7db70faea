#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/runtime_options.hpp"

namespace BenchSupport {

// Runtime options of a benchmark program: no log output, and the data and cache folders inside a
// fresh temporary folder "/tmp/kestrune-bench-<name>-XXXXXX", which `folder` receives.
inline Engine::RuntimeOptions QuietRuntimeOptions(const std::string& name, std::filesystem::path& folder) {
    std::string pattern = "/tmp/kestrune-bench-" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror(pattern.c_str());
        std::exit(1);
    }
    folder = pattern;
    Engine::RuntimeOptions options;
    options.persistentDataDir = folder / "data";
    options.temporaryCacheDir = folder / "cache";
    options.logToStderr = false;
    options.logToFile = false;
    return options;
}

}  // namespace BenchSupport
