#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace App {

struct UIPreviewArguments {
    std::filesystem::path source;
    std::string package;
    std::string component;
    std::string screenshot;
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<int> width, height;
};

// Adds the "ui-preview" subcommand to the command line.
CLI::App* AddUIPreviewCommand(CLI::App& app, UIPreviewArguments& args);
// Builds the package source in memory and shows one component: in a window until it is closed, or
// headless for a few frames (with --screenshot, a PNG of the last one). Returns 0, or 1 with one line
// on standard error saying what was wrong (a build error names the file and position).
int UIPreview(const UIPreviewArguments& args);

}  // namespace App
