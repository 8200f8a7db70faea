/*
 * Runs the real kestrune executable and checks what its user would see: exit codes, the wording of
 * messages, files written, screenshots and the shared libraries that get loaded. Tests that need a
 * game pack one or create it with the new command in a temporary folder, run it for a few frames
 * or until it quits by itself, and search the captured output. The expected exit codes are 0 for
 * success, 1 for a command that failed and 2 for bad arguments. Cache and data folders passed
 * through the environment let several runs share state, or let the test look inside afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "png_probe.hpp"
#include "process.hpp"
#include "support/sanitized.hpp"
#include "support/temp_dir.hpp"
#include "xvfb.hpp"

using TestSupport::RunKestrune;

namespace {

using TestSupport::kSanitized;

// The demo game packed into `dir`.
std::string PackDemo(const TestSupport::TempDir& dir) {
    // Returns the output folder, below which the packed content sits in a platform folder. A
    // failed pack is recorded with EXPECT, because gtest's fatal ASSERT needs a function that
    // returns void.
    auto out = (dir.Path() / "content").string();
    auto packed = RunKestrune({"pack", DEMO_SOURCE, out});
    EXPECT_EQ(packed.exitCode, 0) << packed.err;
    return out;
}

TEST(RunCommandTest, RunsHeadlessForTheGivenFramesAndExitsZero) {
    TestSupport::TempDir dir;
    // The frame limit ends the run, so the test does not depend on the demo quitting by itself.
    auto r =
        RunKestrune({"run", "--content", PackDemo(dir), "--headless", "--frames", "3", "--fixed-dt", "0.02"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(RunCommandTest, ContentIsTheOutputFolderOrItsPlatformFolder) {
    TestSupport::TempDir dir;
    const std::string content = PackDemo(dir);
    // The last spelling has a trailing slash, for which std::filesystem reports an empty file
    // name, so a check of the folder's name alone would miss it.
    for (const std::string& given : {content, content + "/Linux", content + "/Linux/"}) {
        auto r =
            RunKestrune({"run", "--content", given, "--headless", "--frames", "2", "--fixed-dt", "0.02"});
        EXPECT_EQ(r.exitCode, 0) << given << "\n" << r.err;
    }
}

// A new game shows something in a window (under Xvfb): its title and a line of text, through its UI
// package.
TEST(RunCommandTest, ANewGameShowsItsScreen) {
    // A machine without Xvfb skips the test, while an installed Xvfb that does not start fails it.
    if (!TestSupport::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh)";
    TestSupport::Xvfb server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir dir;
    const std::string game = (dir.Path() / "mygame").string();
    ASSERT_EQ(RunKestrune({"new", game}).exitCode, 0);
    const std::string shot = (dir.Path() / "shot.png").string();
    // Without --headless the run opens a window, on the display that the server's environment
    // entries point to.
    auto r = RunKestrune({"run", game, "--frames", "3", "--screenshot", shot}, server.Environment());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    auto png = PngProbe::Load(shot.c_str(), error);
    ASSERT_TRUE(png) << error;
    // The regions below are fractions of the picture, so they do not depend on the window's exact
    // size. The background has to fill most of the picture, but glyphs cover little of their
    // region, hence the minimum of 0.01 for the two texts.
    const float w = static_cast<float>(png->w), h = static_cast<float>(png->h);
    EXPECT_GT(PngProbe::Fraction(png.get(), 0, 0, w, h, {27, 31, 42}, 4), 0.8) << "the screen's background";
    EXPECT_GT(PngProbe::Fraction(png.get(), 0, 0, w / 4, h * 0.12f, {255, 255, 255}, 40), 0.01)
        << "the title";
    EXPECT_GT(PngProbe::Fraction(png.get(), 0, h * 0.13f, w / 2, h * 0.08f, {160, 200, 255}, 40), 0.01)
        << "the line of text";
}

// Each start-up failure is one line that says what is missing and what to do, without a native stack.
TEST(RunCommandTest, StartUpFailuresAreOneLineAndExitOne) {
    TestSupport::TempDir dir;
    // The Lua folder is left empty on purpose: packing succeeds, and the absent main module shows
    // up only when the content is run.
    std::filesystem::create_directories(dir.Path() / "game/Assets/MainGame/Scripts/Lua");
    std::ofstream(dir.Path() / "game/content.json")
        << R"({"groups": {"Lua": ["Assets/MainGame/Scripts/Lua"]}})";
    const std::string noMain = (dir.Path() / "nomain").string();
    ASSERT_EQ(RunKestrune({"pack", (dir.Path() / "game").string(), noMain}).exitCode, 0);
    // Packed before the content build wrote every group the host reads.
    const std::string old = (dir.Path() / "old").string();
    ASSERT_EQ(RunKestrune({"pack", (dir.Path() / "game").string(), old}).exitCode, 0);
    // Deleting one group from a good pack leaves content that is valid except for the group the
    // message has to name.
    std::filesystem::remove_all(dir.Path() / "old/Linux/Sound");
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // In order: a folder with nothing packed in it, a source folder given as packed content,
    // content without its main module, and content short of a group. The third also asks for a
    // screenshot, to show that the failure brings no second complaint about the picture.
    const std::vector<Case> cases = {
        {{"--content", dir.Path().string()}, "kestrune: no packed game at " + dir.Path().string()},
        {{"--content", (dir.Path() / "game").string()},
         "is a content source, not packed content: pack it with"},
        {{"--content", noMain, "--screenshot", (dir.Path() / "shot.png").string()},
         "the game's main module is not in the content: the \"Lua\" group has no "
         "Assets/MainGame/Scripts/Lua/Core/Common/Main.lua; add it"},
        {{"--content", old}, "has no \"Sound\" group: pack it again"},
    };
    for (const auto& c : cases) {
        // The frame limit keeps a run that starts by mistake from going on for ever; it would then
        // fail on its exit code.
        std::vector<std::string> args = {"run", "--headless", "--frames", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunKestrune(args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        // This is how a backtrace prints a frame of the executable that has no symbol name.
        EXPECT_EQ(r.err.find("kestrune(+0x"), std::string::npos) << "no raw addresses\n" << r.err;
        EXPECT_EQ(r.err.find("no screenshot written"), std::string::npos) << "no follow-up error\n" << r.err;
    }
}

// The first hour: a new game runs from its source folder, and an edit shows on the next run.
TEST(RunCommandTest, NewGameRunsFromItsSourceAndEditsRepackIncrementally) {
    TestSupport::TempDir dir;
    const std::string game = (dir.Path() / "mygame").string();
    // The runs have to share a cache folder here. By default RunKestrune gives each run a fresh
    // one, and the second run would find nothing to reuse.
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (dir.Path() / "cache").string()};
    auto made = RunKestrune({"new", game});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    for (const char* file : {"content.json", "README.md", "Assets/MainGame/Scripts/Lua/Core/Common/Main.lua",
                             "Assets/MainGame/Scripts/Lua/Common/SDKProxy.lua"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "mygame" / file)) << file;
    }
    std::ifstream readme(dir.Path() / "mygame/README.md");
    int lines = 0;
    // getline also yields a last line that has no newline, so the count does not depend on how the
    // file ends.
    for (std::string line; std::getline(readme, line);)
        ++lines;
    EXPECT_EQ(lines, 3);

    // There is no --frames: these runs end because the game's script quits, which the "Bye after"
    // check below relies on.
    const std::vector<std::string> run = {"run", game, "--headless", "--fixed-dt", "0.02"};
    auto first = RunKestrune(run, env);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("Hello from"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Bye after"), std::string::npos) << "the game quits by itself when headless";
    // With an empty cache there is nothing to reuse, so the first run has to report no unchanged
    // bundles.
    EXPECT_NE(first.out.find("0 unchanged"), std::string::npos) << first.out;
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "cache/kestrune/run")) << "packed into the cache";
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "mygame/Linux")) << "nothing written into the source";

    // Opening the stream truncates the file, so this replaces the whole script. The new one prints
    // a marker and quits at once.
    std::ofstream(dir.Path() / "mygame/Assets/MainGame/Scripts/Lua/Core/Common/Main.lua")
        << "return { start = function() print('edited') Core.EngineUtil.Quit() end }";
    auto second = RunKestrune(run, env);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("edited"), std::string::npos) << second.out;
    // The count shows the repacking is incremental: one script changed, so one bundle is written
    // again and the others are kept.
    EXPECT_NE(second.out.find("1 bundle written"), std::string::npos)
        << "only the edited script: " << second.out;

    // The folder now holds a game, so new has to refuse it. That is a failed command and exits
    // with 1, unlike the usage error below.
    auto again = RunKestrune({"new", game});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("already exists and is not an empty folder"), std::string::npos) << again.err;
    // The source folder and --content each name the game to run, so giving both is a usage error
    // and exits with 2.
    auto both = RunKestrune({"run", game, "--content", game, "--headless"}, env);
    EXPECT_EQ(both.exitCode, 2) << both.err;
}

// A usage error is one line naming the mistake and where to read the options, never the whole help.
TEST(RunCommandTest, BadArgumentsAreOneLineWithAPointerToTheHelpAndExitTwo) {
    // These cases compare the whole of standard error, final newline included, so an extra line or
    // a changed word fails.
    for (const auto& [args, line] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{},
              "kestrune: no command given (run, pack, new, api, ui-preview, version); run 'kestrune "
              "--help' for the commands\n"},
             {{"fly"},
              "kestrune: unknown command \"fly\" (run, pack, new, api, ui-preview, version); run "
              "'kestrune --help' for the commands\n"},
             {{"run", "--content", "/no/such/dir"},
              "kestrune: --content: Directory does not exist: /no/such/dir; run 'kestrune run --help' for "
              "the "
              "options\n"},
             {{"run", "--width", "0"},
              "kestrune: --width: must be a whole number from 1 to 16384, got \"0\"; "
              "run 'kestrune run --help' for the options\n"},
             {{"pack"}, "kestrune: source is required; run 'kestrune pack --help' for the options\n"},
         }) {
        auto r = RunKestrune(args);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.err, line);
    }
    // These cases fix only the form: exit code 2, exactly one newline and the pointer to the help.
    // The values cover different ways a number can be bad: text, a sign, zero, a fraction, a
    // trailing unit, the "nan" and "inf" that floating-point parsers accept, 1e300, which a double
    // can hold, and integers of 20 and 24 digits, which are too large for 64 bits.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"fly"},
        {"run", "--frames", "zero"},
        {"run", "--frames", "-1"},
        {"run", "--fixed-dt", "0"},
        {"run", "--fixed-dt", "nan"},
        {"run", "--fixed-dt", "inf"},
        {"run", "--fixed-dt", "1e300"},
        {"run", "--fixed-dt", "0.016s"},
        {"run", "--frames", "999999999999999999999999"},
        {"run", "--frames", "1.5"},
        {"run", "--screenshot", "x.png", "--screenshot-frame", "99999999999999999999"},
        {"run", "--content", "/no/such/folder"},
        {"run", "--unknown"},
        {"run", "--audio", "loud"},
    };
    for (const auto& args : cases) {
        auto r = RunKestrune(args);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("--help' for the"), std::string::npos) << r.err;
    }
    // Asking for the help is no mistake, so it exits with 0 and prints to standard output instead
    // of standard error.
    auto help = RunKestrune({"run", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--fixed-dt"), std::string::npos);
}

TEST(RunCommandTest, VersionNamesTheBuildTheCommitAndLuaJit) {
    // The option and the command have to give the same answer.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"}, {"version"}}) {
        auto r = RunKestrune(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.out.starts_with("kestrune 0.")) << r.out;
        EXPECT_NE(r.out.find(" (commit "), std::string::npos) << r.out;
        // Either kind of build passes, so the test can run against both.
        EXPECT_TRUE(r.out.find(" development build, ") != std::string::npos ||
                    r.out.find(" release build, ") != std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("\nLuaJIT 2."), std::string::npos) << r.out;
    }
}

// A new game is a game of its own: its name and identifier are in its settings.json, which a run of
// its folder reads, so its preferences and its log are its own; a typo in a key is told the right key.
TEST(RunCommandTest, ANewGameRunsWithItsOwnSettings) {
    TestSupport::TempDir dir;
    // The space and the capitals matter: the product name keeps them as "Tile Game", while the
    // identifier has to become "com.example.tile_game", in lower case with an underscore for the
    // space.
    const std::string game = (dir.Path() / "Tile Game").string();
    // Naming the data folder here replaces the private one RunKestrune would set up, so the test
    // can look for the game's own folder after the run.
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (dir.Path() / "cache").string(),
                                          "XDG_DATA_HOME=" + (dir.Path() / "data").string()};
    ASSERT_EQ(RunKestrune({"new", game}).exitCode, 0);
    std::ifstream in(dir.Path() / "Tile Game/settings.json");
    const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("\"productName\": \"Tile Game\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"identifier\": \"com.example.tile_game\""), std::string::npos) << settings;

    auto r = RunKestrune({"run", game, "--headless", "--fixed-dt", "0.02"}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Hello from Tile Game"), std::string::npos) << r.out;
    // The folder is named after the identifier in settings.json, which shows that the run read the
    // file from the game's source folder.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "data/com.example.tile_game")) << "its own data";

    // Each key lacks one letter, so the nearest known key is clear. Unknown keys are only warned
    // about: the run still has to exit with 0.
    std::ofstream(dir.Path() / "Tile Game/settings.json") << R"({"productNme": "Tiles", "audo": "null"})";
    auto typo = RunKestrune({"run", game, "--headless", "--frames", "2"}, env);
    EXPECT_EQ(typo.exitCode, 0) << typo.err;
    EXPECT_NE(typo.err.find("unknown key \"productNme\" in " + game +
                            "/settings.json (did you mean "
                            "\"productName\"?)"),
              std::string::npos)
        << typo.err;
    EXPECT_NE(typo.err.find("(did you mean \"audio\"?)"), std::string::npos) << typo.err;
}

// --width and --height size the window, or with --headless the screen a screenshot shows; the
// settings' "screen" and "orientation" do when the command line does not.
TEST(RunCommandTest, WidthAndHeightSizeTheScreen) {
    TestSupport::TempDir dir;
    const std::string content = PackDemo(dir);
    // Writes a settings file into the test's folder and returns its path for --settings.
    const auto settings = [&](const char* name, const char* json) {
        std::ofstream(dir.Path() / name) << json;
        return (dir.Path() / name).string();
    };
    const std::string portrait = settings("portrait.json", R"({"orientation": "portrait"})");
    const std::string sized = settings("sized.json", R"({"screen": {"width": 1920, "height": 1080},
                                                        "orientation": "portrait"})");
    const std::string wide = settings("wide.json", R"({"screen": {"width": 800, "height": 600}})");
    // A lone width or height is completed in one of two ways. Without a "screen" setting the other
    // side follows the 16:9 shape: 667 * 9 / 16 = 375.2 gives 375, and in portrait 375 * 16 / 9 =
    // 666.7 gives 667. With one, the setting supplies it: 800 by 600 with --height 300 gives 800
    // by 300. Portrait turns a 1920 by 1080 setting into 1080 by 1920, but does not turn a size
    // given in full on the command line.
    for (const auto& [given, expected] :
         std::vector<std::pair<std::vector<std::string>, std::pair<int, int>>>{
             {{"--width", "1080", "--height", "1920"}, {1080, 1920}},
             {{"--width", "667"}, {667, 375}},
             {{"--settings", portrait}, {1080, 1920}},
             {{"--settings", sized}, {1080, 1920}},
             {{"--settings", wide}, {800, 600}},
             {{"--settings", wide, "--height", "300"}, {800, 300}},
             {{"--settings", sized, "--width", "1920", "--height", "1080"}, {1920, 1080}},
             {{"--settings", portrait, "--width", "375"}, {375, 667}}}) {
        const auto shot = dir.Path() / "shot.png";
        std::vector<std::string> args = {"run",      "--content", content,        "--headless",
                                         "--frames", "2",         "--screenshot", shot.string()};
        // Later cases overwrite the same screenshot, and the ASSERT on the exit code stops the
        // test before it could read a picture left by an earlier case.
        args.insert(args.end(), given.begin(), given.end());
        auto r = RunKestrune(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::ifstream png(shot, std::ios::binary);
        // A PNG holds its width at byte 16 and its height at byte 20, so 24 bytes are enough and
        // no image needs decoding. The array starts as zeros, so a missing or short file gives a
        // size that matches no case.
        unsigned char header[24] = {};
        png.read(reinterpret_cast<char*>(header), sizeof header);
        // PNG integers are stored with the high byte first: the bytes 0, 0, 4, 56 give 4 * 256 +
        // 56 = 1080.
        auto be32 = [&](int at) {
            return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
        };
        EXPECT_EQ(std::make_pair(be32(16), be32(20)), expected) << testing::PrintToString(given);
    }
}

TEST(RunCommandTest, SettingsProblemsAreReported) {
    TestSupport::TempDir dir;
    auto malformed = dir.Path() / "bad.json", unknown = dir.Path() / "unknown.json";
    std::ofstream(malformed) << "{\n\"version\": 1.0.0\n}";
    std::ofstream(unknown) << R"({"productName": "Demo", "colour": "red", "hmacKey": "topsecretkeyvalue"})";

    // No content is given in this run or the next, and the expected message is still the one about
    // the settings file.
    auto bad = RunKestrune({"run", "--headless", "--frames", "1", "--settings", malformed.string()});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find(malformed.string() + ":2:"), std::string::npos) << bad.err;

    auto missing =
        RunKestrune({"run", "--headless", "--frames", "1", "--settings", (dir.Path() / "no.json").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no.json: settings file cannot be read"), std::string::npos) << missing.err;

    // Unknown keys do not stop the run. The message may name a key, but neither a value from the
    // file nor the password from the environment may reach standard error, which the two searches
    // for those values check.
    auto ok = RunKestrune(
        {"run", "--content", PackDemo(dir), "--headless", "--frames", "1", "--settings", unknown.string()},
        {"KESTRUNE_AES_PASSWORD=envsecretpassword"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_NE(ok.err.find("unknown key \"colour\""), std::string::npos) << ok.err;
    EXPECT_EQ(ok.err.find("topsecretkeyvalue"), std::string::npos);
    EXPECT_EQ(ok.err.find("envsecretpassword"), std::string::npos);

    // Thousands of unknown keys: ten named, the rest counted.
    auto many = dir.Path() / "many.json";
    {
        // The braces close the stream before the run, so the file is complete on disk when it is
        // read.
        std::ofstream out(many);
        out << R"({"productName": "Demo")";
        // Writes k0 to k4999. With productName being a known key, that makes 5000 unknown ones: 10
        // named and 4990 left for the summary line.
        for (int i = 0; i < 5000; ++i)
            out << ",\"k" << i << "\": " << i;
        out << "}";
    }
    auto flood = RunKestrune(
        {"run", "--content", PackDemo(dir), "--headless", "--frames", "1", "--settings", many.string()});
    EXPECT_EQ(flood.exitCode, 0) << flood.err;
    std::size_t named = 0;
    // Each search resumes one character after the last hit. The opening quote in the pattern keeps
    // the summary, which says "unknown keys in", out of the count.
    for (std::size_t at = flood.err.find("unknown key \""); at != std::string::npos;
         at = flood.err.find("unknown key \"", at + 1))
        ++named;
    EXPECT_EQ(named, 10u) << flood.err;
    // k0 comes first in the file, so it has to be among the ten that are named.
    EXPECT_NE(flood.err.find("unknown key \"k0\""), std::string::npos) << "in the file's order";
    EXPECT_NE(flood.err.find("Settings: 4990 more unknown keys in " + many.string()), std::string::npos)
        << flood.err;
}

// An empty path would silently mean nothing (no settings, no screenshot) or the current folder.
TEST(RunCommandTest, EmptyPathsAreBadArguments) {
    // An empty argument still counts as a value for the option, so the message has to name the
    // option and complain about the emptiness, not about a missing value.
    for (const char* option : {"--settings", "--screenshot"}) {
        auto r = RunKestrune({"run", "--headless", "--frames", "1", option, ""});
        EXPECT_EQ(r.exitCode, 2) << option << ": " << r.err;
        EXPECT_NE(r.err.find(std::string(option) + ": must not be empty"), std::string::npos) << r.err;
    }
}

// ALSOFT_DRIVERS picks OpenAL Soft's drivers: "nosuch" finds no device on any machine, "null" is its
// own output device that needs no hardware.
TEST(RunCommandTest, AudioBackendFromTheCommandLineTheSettingOrTheRunMode) {
    TestSupport::TempDir dir;
    const std::string content = PackDemo(dir);
    auto autoSetting = dir.Path() / "auto.json", badSetting = dir.Path() / "loud.json";
    std::ofstream(autoSetting) << R"({"audio": "auto"})";
    std::ofstream(badSetting) << R"({"audio": "loud"})";
    const std::string noDevice = "ALSOFT_DRIVERS=nosuch";
    const std::string warning = "Audio: no audio output device could be opened; sounds are silent";
    // `driver` is the environment entry that decides which devices exist, and `warnings` is an
    // exact count, so a repeated warning fails too. Without a device, "auto" carries on silently
    // after one warning, "openal" ends the run with exit code 1, and a headless run with no audio
    // option says nothing. An --audio option takes precedence over the settings file.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string driver;
        int exitCode;
        std::size_t warnings;
        std::string error;
    } cases[] = {
        {"headless default", {}, noDevice, 0, 0, ""},
        {"auto without a device", {"--audio", "auto"}, noDevice, 0, 1, ""},
        {"auto from the setting", {"--settings", autoSetting.string()}, noDevice, 0, 1, ""},
        {"the command line wins",
         {"--settings", autoSetting.string(), "--audio", "null"},
         noDevice,
         0,
         0,
         ""},
        {"openal without a device",
         {"--audio", "openal"},
         noDevice,
         1,
         0,
         "kestrune: no audio output device could be opened (use --audio null or --audio auto"},
        {"openal on OpenAL's null output", {"--audio", "openal"}, "ALSOFT_DRIVERS=null", 0, 0, ""},
        {"bad setting",
         {"--settings", badSetting.string()},
         noDevice,
         1,
         0,
         "setting \"audio\" must be \"auto\", \"openal\" or \"null\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"run", "--content", content, "--headless", "--frames", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The caller's entries win over inherited ones, so an ALSOFT_DRIVERS set on the machine
        // that runs the tests has no effect here.
        auto r = RunKestrune(args, {c.driver});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
        std::size_t warnings = 0;
        for (auto at = r.err.find(warning); at != std::string::npos; at = r.err.find(warning, at + 1))
            ++warnings;
        EXPECT_EQ(warnings, c.warnings) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.what << ": " << r.err;
        // ALSA and OpenAL Soft print their own diagnostics straight to standard error under these
        // prefixes, which would bury the program's single message.
        EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos)
            << c.what << ": the libraries stay quiet: " << r.err;
        EXPECT_EQ(r.err.find("AL lib"), std::string::npos) << c.what << ": " << r.err;
    }
}

// Whether a run with LD_DEBUG=files loaded `soname`: the dynamic linker's own report names every library
// it loads, linked or opened later.
bool Loads(const TestSupport::ProcessResult& r, const std::string& soname) {
    // Matches the start of the name, so "libc.so" also finds "libc.so.6". Callers that care about
    // the version pass the full name.
    return r.err.find("file=" + soname) != std::string::npos;
}

// The web, OpenAL, crypto, sound-decoding and symboliser libraries are loaded when first used, not at
// start-up: a headless game that makes no request, hashes nothing, has no sound and logs no error never
// loads them.
TEST(RunCommandTest, LibrariesLoadOnFirstUse) {
    TestSupport::TempDir dir;
    const std::string game = (dir.Path() / "game").string();
    ASSERT_EQ(RunKestrune({"new", game}).exitCode, 0);
    const auto main = dir.Path() / "game/Assets/MainGame/Scripts/Lua/Core/Common/Main.lua";
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (dir.Path() / "cache").string(),
                                          "LD_DEBUG=files"};
    // The 600 frames are only an upper limit, since both scripts below quit by themselves. They
    // leave the web request time to be answered.
    const std::vector<std::string> run = {"run", game, "--headless", "--frames", "600", "--fixed-dt", "0.02"};

    std::ofstream(main) << "return { start = function() print('quiet') Core.EngineUtil.Quit() end }";
    auto quiet = RunKestrune(run, env);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    ASSERT_NE(quiet.out.find("quiet"), std::string::npos) << quiet.out;
    // A control for the checks that follow: if the report were empty or had another format, every
    // "not loaded" check would pass without proving a thing.
    ASSERT_TRUE(Loads(quiet, "libc.so")) << "the report lists linked libraries:\n" << quiet.err;
    // The names carry no version number, so a library of whatever version counts as loaded.
    for (const char* unused : {"libcurl.so", "libopenal.so", "libdw.so", "libcrypto.so", "libsndfile.so"}) {
        // Sanitizer builds link libdw (see platform/base/CMakeLists.txt).
        if (kSanitized && std::string_view(unused) == "libdw.so") continue;
        EXPECT_FALSE(Loads(quiet, unused)) << unused << " loaded though unused";
    }

    // The first request loads libcurl, and its answer (here a refused connection) reaches the game; the
    // first hash loads libcrypto.
    std::ofstream(main) << R"(return { start = function()
        print(Core.Sha1Util.Compute("abc"))
        Core.LuaHttpUtil.Get("http://127.0.0.1:0/", function(res)
            print("answered " .. tostring(res)) Core.EngineUtil.Quit() end)
    end })";
    // The script quits only in the request's callback, so a request that is never answered runs
    // into the frame limit and its line is absent from the output.
    auto request = RunKestrune(run, env);
    EXPECT_EQ(request.exitCode, 0) << request.err;
    EXPECT_NE(request.out.find("answered false"), std::string::npos) << request.out << request.err;
    EXPECT_TRUE(Loads(request, "libcurl.so.4"));
    // The well-known SHA-1 digest of "abc", which shows that the library was not just loaded but
    // gave the right result.
    EXPECT_NE(request.out.find("a9993e364706816aba3e25717850c26c9cd0d89d"), std::string::npos) << request.out;
    EXPECT_TRUE(Loads(request, "libcrypto.so.3"));
}

// The search resumes one character after each hit, so overlapping matches count separately: "aa"
// occurs twice in "aaa".
std::size_t Occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Lua's print writes standard output and logs the line. Where standard output and error are one place
// (a terminal) the line shows once; the log file has it as any line; with the two kept apart, stderr's
// log is whole.
TEST(RunCommandTest, APrintedLineShowsOnceAndIsInTheLogFile) {
    TestSupport::TempDir dir;
    const std::string game = (dir.Path() / "game").string();
    ASSERT_EQ(RunKestrune({"new", game}).exitCode, 0);
    // Lua's print puts a tab between its arguments, so the line to look for is "printed", a tab
    // and "42".
    std::ofstream(dir.Path() / "game/Assets/MainGame/Scripts/Lua/Core/Common/Main.lua")
        << "return { start = function() print('printed', 42) Core.EngineUtil.Quit() end }";
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (dir.Path() / "cache").string(),
                                          "XDG_DATA_HOME=" + (dir.Path() / "data").string()};
    const std::vector<std::string> run = {"run", game, "--headless", "--fixed-dt", "0.02"};

    // Both streams go to the same open file here, as they would on a terminal, so a line that was
    // both printed and logged would appear twice.
    auto terminal = TestSupport::RunKestruneOneOutput(run, env);
    ASSERT_EQ(terminal.exitCode, 0) << terminal.out;
    EXPECT_EQ(Occurrences(terminal.out, "printed\t42"), 1u) << terminal.out;
    std::string logFile;
    // Searches the whole data folder, so the test does not depend on the name of the game's own
    // subfolder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path() / "data")) {
        if (entry.path().filename() == "Player.log") {
            std::ifstream in(entry.path());
            logFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // The file was read before the second run, which uses the same data folder, so the count
    // covers the first run alone. The "info " prefix makes it match the log's form of the line.
    EXPECT_EQ(Occurrences(logFile, "info printed\t42\n"), 1u) << logFile;

    auto apart = RunKestrune(run, env);
    ASSERT_EQ(apart.exitCode, 0) << apart.err;
    // Equal first and last positions mean there is at most one match. They are also equal when
    // there is none, so the next check has to confirm that the line is there.
    EXPECT_EQ(apart.out.find("printed\t42\n"), apart.out.rfind("printed\t42\n")) << apart.out;
    EXPECT_NE(apart.out.find("printed\t42\n"), std::string::npos) << apart.out;
    EXPECT_EQ(Occurrences(apart.err, "info printed\t42\n"), 1u) << apart.err;
}

// SDL and SDL2_ttf are opened by their first call. A headless run draws only for a screenshot, so
// without one it never loads them; with one it draws through them. A broken SDL is one line naming the
// library wherever drawing needs it, and goes unnoticed by a headless run that draws nothing.
TEST(RunCommandTest, SdlLoadsWithTheFirstDrawing) {
    TestSupport::TempDir dir;
    const std::string content = PackDemo(dir);
    const std::string shot = (dir.Path() / "shot.png").string();
    const std::vector<std::string> headless = {"run",      "--content", content,      "--headless",
                                               "--frames", "3",         "--fixed-dt", "0.02"};
    // The same headless run with a screenshot added, so the drawing is the only difference between
    // the two.
    auto screenshot = headless;
    screenshot.insert(screenshot.end(), {"--screenshot", shot});

    auto quiet = RunKestrune(headless, {"LD_DEBUG=files"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    // Proves that the report was written before the absence of a library in it is taken to mean
    // anything.
    ASSERT_TRUE(Loads(quiet, "libc.so")) << "the report lists linked libraries:\n" << quiet.err;
    // The short prefix covers SDL2 and SDL2_ttf at once.
    EXPECT_FALSE(Loads(quiet, "libSDL2")) << "SDL loaded though nothing is drawn";

    auto drawn = RunKestrune(screenshot, {"LD_DEBUG=files"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_TRUE(Loads(drawn, "libSDL2-2.0.so.0"));
    EXPECT_TRUE(Loads(drawn, "libSDL2_ttf-2.0.so.0")) << "the demo's labels are drawn";
    EXPECT_GT(std::filesystem::file_size(shot), 0u);

    // The dynamic linker takes the first libSDL2-2.0.so.0 on LD_LIBRARY_PATH: here one that is no library.
    const auto broken = dir.Path() / "broken";
    std::filesystem::create_directories(broken);
    std::ofstream(broken / "libSDL2-2.0.so.0") << "not a library";
    // SDL's offscreen driver needs no display, so the lack of one cannot be what makes the
    // windowed run fail.
    const std::vector<std::string> env = {"LD_LIBRARY_PATH=" + broken.string(), "SDL_VIDEODRIVER=offscreen"};
    const std::string why = "SDL could not be loaded: " + (broken / "libSDL2-2.0.so.0").string() + ": ";
    // Removes the picture from the successful run, so the check at the end shows that the failing
    // runs wrote none.
    std::filesystem::remove(shot);
    const std::vector<std::string> window = {"run", "--content", content, "--frames", "3"};
    // One run needs SDL for its window and the other, though headless, for its screenshot; both
    // have to fail with the same line.
    for (const auto& args : {window, screenshot}) {
        auto r = RunKestrune(args, env);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        const auto line = r.err.find("kestrune: ");
        ASSERT_NE(line, std::string::npos) << r.err;
        EXPECT_NE(r.err.find(why, line), std::string::npos) << r.err;
        // The first newline after the start of the message has to be the last character of the
        // output, so the message is one line and nothing follows it.
        EXPECT_EQ(r.err.find('\n', line), r.err.size() - 1) << "one line, the last:\n" << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(shot));
    // The broken library is still on the path, but this run draws nothing and so has to succeed.
    EXPECT_EQ(RunKestrune(headless, env).exitCode, 0);
}

}  // namespace
