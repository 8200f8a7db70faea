#pragma once

#include <filesystem>

#include <CLI/CLI.hpp>

namespace App {

struct ApiArguments {
    std::filesystem::path luals;
};

// Adds the "api" subcommand to the command line.
CLI::App* AddApiCommand(CLI::App& app, ApiArguments& args);
// Writes the Lua API reference generated from the registrations. Returns 0, or 1 with the error.
int Api(const ApiArguments& args);

}  // namespace App
