#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "run_profile.hpp"

namespace App {

struct RunArguments {
    std::filesystem::path source;  // the positional game folder: a content source or packed content
    std::filesystem::path content;
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<double> fixedDt;
    std::filesystem::path settings;
    std::filesystem::path resources;
    std::filesystem::path screenshot;
    std::optional<std::int64_t> screenshotFrame;
    std::optional<int> width, height;  // --width, --height
    std::string audio;  // "openal", "null", "auto"; empty: the setting, else null headless and auto windowed
    ProfileArguments profile;
    bool watch = false;         // restart in place when the source changes (development builds)
    std::string remoteConsole;  // "[HOST:]PORT"; empty: the setting, else none
};

// The streaming-assets folder for `given` (empty: content/ beside the executable): the folder itself when
// it holds a packed game, its parent when it is the platform folder of one. Otherwise nothing, with
// `problem` saying what is missing and what to do.
std::optional<std::filesystem::path> ResolveContent(const std::filesystem::path& given, std::string& problem);

// Where `kestrune run SOURCE` keeps the packed content of SOURCE: a folder of its own under the user's
// cache folder ($XDG_CACHE_HOME, else ~/.cache), named after the source.
std::filesystem::path RunCacheFolder(const std::filesystem::path& source);
// Packs SOURCE incrementally into its cache folder; the folder, or nothing with the error printed (and
// its message in `error`, when given).
std::optional<std::filesystem::path> PackForRun(const std::filesystem::path& source,
                                                std::optional<std::string>* error = nullptr);

// Adds the "run" subcommand to the command line.
CLI::App* AddRunCommand(CLI::App& app, RunArguments& args);
// Starts the host with the start scene (one node with Main) and runs the loop. Returns the exit code.
int Run(const RunArguments& args);

}  // namespace App
