/*
 * Turns the parsed arguments of the run subcommand into a running host and its exit code.
 * AddRunCommand binds the options to a RunArguments; Run then has SetUpRun fill a RunHost and
 * hands both to RunGame. SetUpRun settles settings and content first, then builds the runtime,
 * because the window, audio, screenshot, profile and remote console all read its settings or
 * attach to it. A source folder goes through PackForRun into a cache folder before ResolveContent
 * looks for the packed game. Wrong usage found here exits with 2, a start that fails with 1.
 */
#include "run_command.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "assets/content_packer.hpp"
#include "assets/pack_record.hpp"
#include "assets/path_util.hpp"
#include "audio/audio_system.hpp"
#include "base/fatal_signal.hpp"
#include "base/log.hpp"
#include "cli_checks.hpp"
#include "engine/application.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "game_session.hpp"
#include "host/main_entry.hpp"
#include "lua/builtin_content.hpp"
#include "pack_report.hpp"
#include "render/renderer.hpp"
#include "run_host.hpp"
#include "run_window.hpp"
#include "window/sdl_backend.hpp"

namespace App {

namespace fs = std::filesystem;

namespace {

// A whole number from `min` to `max`; text that overflows is refused, not clamped.
CLI::Validator WholeNumber(std::int64_t min, std::int64_t max) {
    // CLI11 runs this on the raw text before converting it: an empty result accepts the value, any
    // other text is the error shown. The second argument is the range printed in the help.
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            std::int64_t value = 0;
            // from_chars takes no leading space or plus sign and stops at the first character that
            // does not fit. So "12x" parses as 12 with end at the x and is refused by the end
            // check, and a number beyond 64 bits sets ec.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
                return fmt::format("must be a whole number from {} to {}, got \"{}\"", min, max, text);
            return {};
        },
        fmt::format("[{} - {}]", min, max));
}

// A finite number of seconds from `min` to `max` (no "nan", no "inf").
CLI::Validator Seconds(double min, double max) {
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            double value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars reads "nan" without an error, and NaN compares false with both limits, so
            // only the isfinite test keeps it out.
            if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
                value < min || value > max)
                return fmt::format("must be a number of seconds from {} to {}, got \"{}\"", min, max, text);
            return {};
        },
        fmt::format("[{} - {}] seconds", min, max));
}

// 2 to the power 40, about 1.1 trillion frames, or some 580 years at 60 frames a second. The
// 64-bit operand is needed because a plain int cannot be shifted that far.
constexpr std::int64_t kMaxFrames = std::int64_t{1} << 40;

// A group counts as present when the bundle of its manifest is a regular file. The error_code
// overload makes a missing or unreadable folder answer false instead of throwing.
bool HasGroup(const fs::path& platformDir, const std::string& group) {
    std::error_code ec;
    return fs::is_regular_file(
        platformDir / group / Core::PathUtil::GetAssetBundleName(group, group + "_Manifest.txt"), ec);
}

// A packed game holds at least the "Lua" group.
bool HasPackedGame(const fs::path& platformDir) {
    return HasGroup(platformDir, "Lua");
}

// The first group the host reads at start-up that the packed game lacks; empty when none is missing.
std::string MissingGroup(const fs::path& platformDir) {
    for (const auto& group : Core::Lua::StandardGroups()) {
        if (!HasGroup(platformDir, group)) return group;
    }
    return {};
}

}  // namespace

// The same source must map to the same folder on each run, or incremental packing would start
// over. The path is therefore made absolute with links and ".." resolved before it is hashed, so
// "game" and "../x/game" meet in one folder when they are the same place.
fs::path RunCacheFolder(const fs::path& source) {
    const fs::path absolute = fs::weakly_canonical(fs::absolute(source));
    fs::path base;
    // A variable that is set but empty counts as unset; with neither variable usable, the cache
    // goes to the system's temporary folder.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".cache";
    } else {
        base = fs::temp_directory_path();
    }
    const std::string name = absolute.filename().string();
    // The hash of the whole path, padded to 16 hex digits, keeps two sources with the same folder
    // name apart, such as /a/demo and /b/demo. A path without a last component, such as the root,
    // is named "game".
    return base / "kestrune" / "run" /
           fmt::format("{}-{:016x}", name.empty() ? "game" : name,
                       std::hash<std::string>()(absolute.string()));
}

std::optional<fs::path> PackForRun(const fs::path& source, std::optional<std::string>* error) {
    const fs::path cache = RunCacheFolder(source);
    PackReport report(false);
    try {
        // The report is passed by reference so that the progress lands in the same object that
        // Finish and the catch block use; a copy would leave this one untouched.
        const auto summary =
            Core::FS::PackContent(Core::Lua::GamePackOptions(source, cache), std::ref(report));
        report.Finish();
        std::printf("Packed %s into %s: %s\n", source.string().c_str(), cache.string().c_str(),
                    PackReport::Counts(summary).c_str());
        std::fflush(stdout);
    } catch (const Core::FS::PackException& e) {
        // Finish comes before the message on both paths, so the report is closed before other text
        // is printed. Only a PackException becomes an empty result; other exceptions reach the
        // caller.
        report.Finish();
        std::fprintf(stderr, "kestrune: cannot pack %s: %s\n", source.string().c_str(), e.what());
        if (error) *error = e.what();
        return std::nullopt;
    }
    return cache;
}

std::optional<fs::path> ResolveContent(const fs::path& given, std::string& problem) {
    const char* platform = Engine::Application::PlatformName();
    // An empty path means the default beside the executable. Messages below use this spelling
    // rather than the absolute one, so they show the folder as the user typed it.
    const fs::path dir = given.empty() ? Engine::Application::ExecutableDir() / "content" : given;
    std::optional<fs::path> found;
    if (HasPackedGame(dir / platform)) found = dir;
    // The platform folder itself: its parent is the streaming-assets folder.
    const fs::path absolute = fs::absolute(dir).lexically_normal();
    // A trailing slash leaves a path without a filename, so "/out/P/" is cut to "/out/P" before
    // its last part is compared with the platform name. With platform P the result is then "/out".
    const fs::path trimmed = absolute.has_filename() ? absolute : absolute.parent_path();
    if (!found && trimmed.filename() == platform && HasPackedGame(trimmed)) found = trimmed.parent_path();
    if (found) {
        // The "Lua" group alone was enough to recognise a packed game; from here on the folder is
        // known to be the intended one, so whatever it lacks gets its own message instead of "no
        // packed game".
        const std::string missing = MissingGroup(*found / platform);
        if (missing.empty()) {
            problem = Core::FS::IncompleteContentProblem(*found, platform);
            // An empty problem is the sign of success, so the caller's string is cleared when a
            // folder is returned.
            if (problem.empty()) return found;
            return std::nullopt;
        }
        problem = fmt::format(
            "the packed game at {} has no \"{}\" group: pack it again with this kestrune, which writes "
            "every group the host reads",
            found->string(), missing);
        return std::nullopt;
    }
    std::error_code ec;
    // A content source given where packed content belongs is an easy mix-up, so it gets the pack
    // command to type. The error_code overload turns an unreadable path into the general message.
    if (fs::is_regular_file(dir / "content.json", ec)) {
        problem = fmt::format(
            "{} is a content source, not packed content: pack it with `kestrune pack {} OUT` "
            "and run with --content OUT",
            dir.string(), dir.string());
    } else {
        problem = fmt::format(
            "no packed game at {} (no \"Lua\" group in {}): pack one with `kestrune pack "
            "SOURCE {}`{}",
            dir.string(), (dir / platform).string(), dir.string(),
            given.empty() ? ", give --content OUT, or run a game's source folder with `kestrune run GAME`"
                          : "");
    }
    return std::nullopt;
}

// The options keep references to the fields of args, which must therefore outlive the parsing.
// Options that are not given leave their fields at the defaults, which SetUpRun reads as "not
// asked for".
CLI::App* AddRunCommand(CLI::App& app, RunArguments& args) {
    CLI::App* run = app.add_subcommand("run", "Start the host and run the game's main Lua module");
    run->add_option("game", args.source,
                    "A game's content source (a folder with content.json): packed into a cache, then run; "
                    "or packed content, as with --content")
        ->check(CLI::ExistingDirectory);
    run->add_option("--content", args.content,
                    "Packed content: the output folder of `kestrune pack`, or its platform folder (default: "
                    "content/ beside the executable)")
        ->check(CLI::ExistingDirectory);
    run->add_flag(
        "--headless", args.headless,
        "Run without a window or frame pacing, without sound output unless --audio asks for it, and "
        "without drawing frames unless --screenshot asks for one");
    run->add_option("--frames", args.frames, "Quit after this many frames")
        ->check(WholeNumber(1, kMaxFrames));
    run->add_option("--fixed-dt", args.fixedDt, "Simulated seconds per frame, for deterministic runs")
        ->check(Seconds(1e-6, 60));
    run->add_option("--settings", args.settings, "Settings file (JSON)")->check(NonEmptyPath());
    run->add_option("--resources", args.resources,
                    "Built-in resources folder (default: resources/ beside the executable)")
        ->check(CLI::ExistingDirectory);
    run->add_option("--screenshot", args.screenshot, "Write a PNG of one frame to this file")
        ->check(NonEmptyPath());
    // needs looks the other option up by name at once, so --screenshot has to be added before this
    // one.
    run->add_option("--screenshot-frame", args.screenshotFrame,
                    "The frame to capture (the first frame is 1; default: the last frame)")
        ->check(WholeNumber(1, kMaxFrames))
        ->needs("--screenshot");
    run->add_option(
           "--audio", args.audio,
           "Audio backend: openal (fail without a device), null (silent, keeps time) or auto (openal, "
           "else null with a warning); default: the \"audio\" setting, else null when headless and "
           "auto in a window")
        ->check(CLI::IsMember({"openal", "null", "auto"}));
    run->add_option("--width", args.width,
                    "Window width in pixels (default: the design size 1334 x 750 fitted to the display; the "
                    "height follows when only the width is given); with --headless, the screen's")
        ->check(WholeNumber(1, 16384));
    run->add_option("--height", args.height, "Window height in pixels (as --width)")
        ->check(WholeNumber(1, 16384));
    AddProfileOptions(*run, args.profile);
    run->add_option("--remote-console", args.remoteConsole,
                    "Serve the developer console to a browser at [HOST:]PORT (default host 127.0.0.1; "
                    "development builds); it prints the address to open");
    run->add_flag("--watch", args.watch,
                  "Watch the game's content source: each change repacks it and restarts the game in place "
                  "(window, audio and console stay open); start-up errors wait for a fix (development "
                  "builds)");
    return run;
}

namespace {

// Settings, content, the runtime with its window and audio, the screenshot request. An exit code when
// the run cannot start (the line saying why is printed).
std::optional<int> SetUpRun(const RunArguments& args, RunHost& host) {
    if (auto problem = CheckRemoteConsoleAddress(args.remoteConsole)) {
        std::fprintf(stderr, "kestrune: %s (see kestrune run --help)\n", problem->c_str());
        return 2;
    }
#ifndef KESTRUNE_DEVELOPMENT
    if (args.watch) {
        std::fprintf(stderr,
                     "kestrune: --watch needs a development build (KESTRUNE_DEVELOPMENT on) (see kestrune "
                     "run --help)\n");
        return 2;
    }
#endif
    // The options are filled inside the host, not in a local, because they have to outlast this
    // function for the sessions that follow a restart.
    Engine::RuntimeOptions& options = host.options;
    options.headless = args.headless;
    options.fixedDeltaTime = args.fixedDt;
    options.resourcesDir = args.resources;

    // A game's folder carries its own settings (its identifier keeps its preferences and log apart).
    fs::path settingsFile = args.settings;
    std::error_code ec;
    // An explicit --settings wins over the game's own file, and a source folder without
    // settings.json keeps the defaults without an error.
    if (settingsFile.empty() && !args.source.empty() &&
        fs::is_regular_file(args.source / "settings.json", ec))
        settingsFile = args.source / "settings.json";
    if (!settingsFile.empty()) {
        try {
            options.settings = Engine::Settings::Load(settingsFile);
        } catch (const Engine::SettingsError& e) {
            std::fprintf(stderr, "kestrune: %s\n", e.what());
            return 1;
        }
    }
    // This has to follow the loading: Load's result replaces the whole settings object and would
    // discard anything applied to it earlier.
    options.settings.ApplyEnvironment();
    fs::path given = args.content;
    if (!args.source.empty()) {
        if (!args.content.empty()) {
            std::fprintf(stderr,
                         "kestrune: give the game either as a folder or with --content, not both; run "
                         "'kestrune run --help' for the options\n");
            return 2;
        }
        // The positional folder may be a source or already packed; content.json decides. A source
        // is replaced by its cache folder, packed content is used where it lies.
        if (fs::is_regular_file(args.source / "content.json", ec)) {
            std::optional<fs::path> packed = PackForRun(args.source, &host.packError);
            // Under --watch the error shows until a change packs.
            if (!packed && !args.watch) return 1;
            // After a failed pack under --watch the cache folder may still hold the result of an
            // earlier run, which ResolveContent below can then find.
            given = packed.value_or(RunCacheFolder(args.source));
        } else {
            given = args.source;
        }
    }
    // given still equals the source only when the folder was taken as packed content, so there is
    // nothing to repack. For a real source it is the cache folder by now.
    if (args.watch && (args.source.empty() || given == args.source)) {
        std::fprintf(
            stderr,
            "kestrune: --watch needs a game's content source (a folder with content.json) to watch\n");
        return 2;
    }
    std::string problem;
    std::optional<fs::path> content = ResolveContent(given, problem);
    // packError is set only by a failed pack, and without --watch that has already ended the run.
    // So this line lets just a watched game start on a folder that ResolveContent turned down.
    if (!content && host.packError) content = given;  // nothing packed yet: the error page is all
    if (!content) {
        std::fprintf(stderr, "kestrune: %s\n", problem.c_str());
        return 1;
    }
    options.streamingAssetsDir = *content;
    // A game that a developer watches runs at its frame rate, headless too, rather than spinning.
    options.paceHeadless = args.watch;

    // The runtime comes after all checks of settings and content; from here on the code reads the
    // settings back through runtime.Options().
    host.runtime = std::make_unique<Engine::Runtime>(options);
    Engine::Runtime& runtime = *host.runtime;
    // A few names say what is wrong; a file of thousands must not flood the log.
    const auto& unknownKeys = runtime.Options().settings.unknownKeys;
    constexpr std::size_t kUnknownKeysNamed = 10;
    for (std::size_t i = 0; i < unknownKeys.size() && i < kUnknownKeysNamed; ++i) {
        const std::string_view nearest = Engine::Settings::NearestKey(unknownKeys[i]);
        Engine::Log::Warning(
            fmt::format("Settings: unknown key \"{}\" in {}{}", unknownKeys[i], settingsFile.string(),
                        nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
    }
    // With 12 unknown keys, ten are named above and this line reports the other 2.
    if (unknownKeys.size() > kUnknownKeysNamed) {
        Engine::Log::Warning(fmt::format("Settings: {} more unknown keys in {}",
                                         unknownKeys.size() - kUnknownKeysNamed, settingsFile.string()));
    }
    try {
        runtime.SetBackend(MakeRunBackend(args, runtime.Options().settings));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrune: %s (use --headless to run without a window)\n", e.what());
        return 1;
    }
    // Audio, chosen like the window: the command line, then the setting, then the run mode.
    std::string audio = args.audio;
    if (audio.empty()) audio = runtime.Options().settings.audio;
    if (audio.empty()) audio = args.headless ? "null" : "auto";
    try {
        // The command line admits only the three known names, but the setting is free text: a name
        // that ParseBackend does not recognise falls back to auto.
        auto opened = Audio::AudioSystem::Open(Audio::ParseBackend(audio).value_or(Audio::Backend::Auto));
        if (!opened.warning.empty()) Engine::Log::Warning(opened.warning);
        // The device name must be read before the device is moved into Install below. A warning
        // already tells what was opened, so the line is left out then.
        if (opened.warning.empty() && audio != "null") {
            Engine::Log::Info(fmt::format("Audio: OpenAL output device \"{}\"", opened.device->DeviceName()));
        }
        Audio::AudioSystem::Install(std::move(opened.device));
        // Set only after Install has succeeded, since the destructor of RunHost uninstalls the
        // device when it sees this flag.
        host.audioInstalled = true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrune: %s (use --audio null or --audio auto to run without sound)\n",
                     e.what());
        return 1;
    }
    if (!args.screenshot.empty()) {
        try {
            // The renderer belongs to the backend, so this must follow SetBackend; the host keeps
            // only a plain pointer to it.
            host.renderer = runtime.Backend().GetRenderer();
        } catch (const std::exception& e) {  // a headless run's first SDL call: SDL may be missing
            std::fprintf(stderr, "kestrune: cannot draw the screenshot: %s\n", e.what());
            return 1;
        }
        // With --frames 100 and no --screenshot-frame, frame 100 is captured. With neither, an
        // empty value is passed on, which stands for the last frame.
        host.renderer->RequestScreenshot(args.screenshot,
                                         args.screenshotFrame ? args.screenshotFrame : args.frames);
        host.renderer->DrawOnlyCaptures(args.headless);  // nobody sees the other headless frames
    }
    try {
        // Profiling starts before RunGame, because the Lua sampler is switched on for new states
        // and would miss one created earlier.
        host.profile = RunProfile::Start(args.profile, runtime, runtime.Options().settings.productName);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrune: %s\n", e.what());
        return 1;
    }
    std::string remoteProblem;
    host.remoteConsole =
        StartRemoteConsole(args.remoteConsole, runtime.Options().settings, runtime, remoteProblem);
    // The message decides, not the handle: an empty handle is also the normal result when no
    // remote console was asked for.
    if (!remoteProblem.empty()) {
        std::fprintf(stderr, "kestrune: %s\n", remoteProblem.c_str());
        return 1;
    }
    return std::nullopt;
}

}  // namespace

// An early return needs no cleanup here, because the destructor of RunHost takes down whatever
// SetUpRun had started, in reverse dependency order: console, profile, runtime, then audio.
int Run(const RunArguments& args) {
    Engine::InstallFatalSignalHandler();
    // Lua's print reaches a pipe or a file line by line, as it does a terminal.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    RunHost host;
    if (std::optional<int> failed = SetUpRun(args, host)) return *failed;
    int exitCode = RunGame(args, host);
    // A trace that could not be written turns a successful run into exit code 1, but does not hide
    // a failure code the game already returned.
    if (host.profile && !host.profile->Finish() && exitCode == 0) exitCode = 1;
    return exitCode;
}

}  // namespace App
