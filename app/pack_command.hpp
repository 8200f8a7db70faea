#pragma once

#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

namespace App {

struct PackArguments {
    std::filesystem::path source;
    std::filesystem::path out;
    std::string platform = "Linux";
    bool bytecode = false;
    bool verbose = false;
};

// Adds the "pack" subcommand to the command line.
CLI::App* AddPackCommand(CLI::App& app, PackArguments& args);
// Builds the content: a progress bar on a terminal when it takes over a second, a line per bundle with
// --verbose, then one summary line.
// Returns 0, or 1 with the error (naming the file) on standard error.
int Pack(const PackArguments& args);

}  // namespace App
