/*
 * Offers the "pack" subcommand and runs a content build from its arguments. Pack turns them into
 * the packer's options, lets a PackReport follow the progress, and ends with one summary line made
 * from the counts the packer returns. On a PackException it prints the error instead and returns
 * 1.
 */
#include "pack_command.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "assets/content_packer.hpp"
#include "cli_checks.hpp"
#include "lua/builtin_content.hpp"
#include "pack_report.hpp"

namespace App {

namespace {

std::string Size(std::uint64_t bytes) {
    // Decimal units, with the change at 100000 bytes: 4500 prints as "4.5 KB" and 250000 as "0.25
    // MB".
    return bytes < 100000 ? fmt::format("{:.1f} KB", bytes / 1e3) : fmt::format("{:.2f} MB", bytes / 1e6);
}

}  // namespace

CLI::App* AddPackCommand(CLI::App& app, PackArguments& args) {
    CLI::App* pack =
        app.add_subcommand("pack", "Build content: one bundle per asset plus a manifest per group");
    pack->add_option("source", args.source, "Content source folder (holds content.json)")
        ->required()
        ->check(NonEmptyPath());
    pack->add_option("out", args.out, "Output folder (the streaming-assets folder given to run --content)")
        ->required()
        ->check(NonEmptyPath());
    // The default shown in the help is read from args.platform here, so it has to be set before
    // this call.
    pack->add_option("--platform", args.platform, "Platform folder name in the output")
        ->capture_default_str();
    pack->add_flag("--bytecode", args.bytecode,
                   "Store the Lua group's scripts as LuaJIT bytecode (debug information kept); trusted "
                   "code: ship such bundles only from your own build");
    pack->add_flag("--verbose", args.verbose, "Print a line for every bundle, written or unchanged");
    return pack;
}

int Pack(const PackArguments& args) {
    const auto started = std::chrono::steady_clock::now();
    PackReport report(args.verbose);
    Core::FS::PackSummary summary;
    try {
        Core::FS::PackOptions options = Core::Lua::GamePackOptions(args.source, args.out, args.platform);
        options.bytecode = args.bytecode;
        options.waitingForLock = [&args] {
            std::fprintf(stderr, "kestrune pack: another pack into %s is running; waiting for it to finish\n",
                         args.out.string().c_str());
        };
        // Passed by reference because the report keeps state: a copy would remember the drawn bar
        // by itself, and the Finish calls below would find none to end.
        summary = Core::FS::PackContent(options, std::ref(report));
    } catch (const Core::FS::PackException& e) {
        // Ends the bar's line first, or the error would be printed on the end of it.
        report.Finish();
        std::fprintf(stderr, "kestrune pack: error: %s\n", e.what());
        return 1;
    }
    report.Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto count = [](std::size_t n, const char* word) {
        return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s");
    };
    std::fprintf(stdout, "Packed %s in %s for %s: %s; %s read, %s written in %.2f s\n",
                 count(summary.assets, "asset").c_str(), count(summary.groups, "group").c_str(),
                 args.platform.c_str(), PackReport::Counts(summary).c_str(), Size(summary.bytesRead).c_str(),
                 Size(summary.bytesWritten).c_str(), seconds);
    return 0;
}

}  // namespace App
