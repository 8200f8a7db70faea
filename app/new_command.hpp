#pragma once

#include <filesystem>

#include <CLI/CLI.hpp>

namespace App {

struct NewArguments {
    std::filesystem::path dir;
};

// Adds the "new" subcommand to the command line.
CLI::App* AddNewCommand(CLI::App& app, NewArguments& args);
// Writes a minimal game into a new or empty folder. Returns 0, or 1 with the reason.
int New(const NewArguments& args);

}  // namespace App
