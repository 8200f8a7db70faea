/*
 * Packs a game's content from the command line and reports on it. AddPackCommand ties the options
 * to a PackArguments; after parsing, Pack turns them into pack options, hands the packer a
 * callback that shows each step as a bar or a plain line, and closes with a summary made from the
 * returned counts.
 */
#include "pack_command.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "assets/content_packer.hpp"
#include "lua/builtin_content.hpp"

namespace App {

namespace {

// Units are decimal: 1500 bytes give "1.5 KB" and 2500000 give "2.50 MB". The change comes at
// 100000 bytes, which already reads "0.10 MB".
std::string Size(std::uint64_t bytes) {
    return bytes < 100000 ? fmt::format("{:.1f} KB", bytes / 1e3) : fmt::format("{:.2f} MB", bytes / 1e6);
}

void DrawBar(const Core::FS::PackProgress& p) {
    constexpr int kWidth = 30;
    // Multiplying first keeps the integer division useful: 5 of 20 gives 30 * 5 / 20 = 7 marks. An
    // empty pack shows a full bar instead of dividing by zero. `done` must not exceed `total`, or
    // the count of blanks below would be negative.
    const int filled = p.total ? static_cast<int>(kWidth * p.done / p.total) : kWidth;
    std::string label = p.group + " " + p.assetPath;
    // The end of the path tells assets apart, so the last 37 characters are kept; with the dots
    // that makes 40, the width the label is padded to. The padding wipes what a longer label left
    // behind when the carriage return starts the line again.
    if (label.size() > 40) label = "..." + label.substr(label.size() - 37);
    std::fprintf(stdout, "\r[%s%s] %zu/%zu %-40s", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), p.done, p.total, label.c_str());
    std::fflush(stdout);
}

}  // namespace

CLI::App* AddPackCommand(CLI::App& app, PackArguments& args) {
    CLI::App* pack =
        app.add_subcommand("pack", "Build content: one bundle per asset plus a manifest per group");
    pack->add_option("source", args.source, "Content source folder (holds content.json)")->required();
    pack->add_option("out", args.out, "Output folder (the streaming-assets folder given to run --content)")
        ->required();
    pack->add_option("--platform", args.platform, "Platform folder name in the output")
        ->capture_default_str();
    pack->add_flag("--bytecode", args.bytecode,
                   "Store the Lua group's scripts as LuaJIT bytecode (debug information kept); trusted "
                   "code: ship such bundles only from your own build");
    return pack;
}

int Pack(const PackArguments& args) {
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    const auto started = std::chrono::steady_clock::now();
    Core::FS::PackSummary summary;
    try {
        Core::FS::PackOptions options = Core::Lua::GamePackOptions(args.source, args.out, args.platform);
        options.bytecode = args.bytecode;
        summary = Core::FS::PackContent(options, [&](const Core::FS::PackProgress& p) {
            if (terminal) {
                DrawBar(p);
            } else {
                std::fprintf(stdout, "[%zu/%zu] %s %s -> %s (%s)\n", p.done, p.total, p.group.c_str(),
                             p.assetPath.c_str(), p.bundleName.c_str(), p.written ? "written" : "unchanged");
            }
        });
    } catch (const Core::FS::PackException& e) {
        // The bar leaves the cursor on its own line; the line break, flushed first, keeps the
        // error from being written into it.
        if (terminal) std::fputs("\n", stdout);
        std::fflush(stdout);
        std::fprintf(stderr, "kestrune pack: error: %s\n", e.what());
        return 1;
    }
    if (terminal) std::fputs("\n", stdout);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto count = [](std::size_t n, const char* word) {
        return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s");
    };
    const std::string line = fmt::format(
        "Packed {} in {} for {}: {} written, {} unchanged, {} removed; {} read, {} written in {:.2f} s",
        count(summary.assets, "asset"), count(summary.groups, "group"), args.platform,
        count(summary.written, "bundle"), summary.unchanged, summary.removed, Size(summary.bytesRead),
        Size(summary.bytesWritten), seconds);
    std::fprintf(stdout, "%s\n", line.c_str());
    return 0;
}

}  // namespace App
