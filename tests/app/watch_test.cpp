/*
 * Runs a small Lua game with --watch, changes its files on disk and follows the effect through the
 * process's output. The fixture writes the game, whose printed lines show the start count, whether
 * Extra exists and the current value. The main test drives one process through a chain of changes,
 * so each stage depends on the start count and files left by the one before. It notes the length
 * of the output before a change and searches from there, so that older lines cannot satisfy a
 * wait. The other tests cover command lines that must be refused with exit code 2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "process.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using TestSupport::RunningKestrune;

// Advances one character after each match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A game whose main module prints, every few frames, what the module "Value" returns; each start counts
// itself in storage and says whether the module "Extra" exists.
class WatchTest : public ::testing::Test {
  protected:
    // The order inside Main.start matters to the tests: the start line is printed before Value is
    // required, so it appears even when Value.lua fails to load. Extra is required through pcall,
    // so its absence is reported instead of stopping the game. The value is printed again every
    // fifth frame, which lets a wait that begins late still find it.
    void SetUp() override {
        Write("Core/Common/Main.lua", R"(
local Main = {}
function Main.start()
    local starts = Core.LocalStorage.GetInt("starts", 0) + 1
    Core.LocalStorage.SetInt("starts", starts)
    print(string.format("start %d, extra %s", starts, pcall(require, "Extra") and "present" or "absent"))
    local value, frames = require("Value"), 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames % 5 == 0 then print("value " .. tostring(value)) end
    end)
end
return Main
)");
        Write("Value.lua", "return 1");
        std::ofstream(game / "content.json") << R"({"groups": {"Lua": ["Assets/MainGame/Scripts/Lua"]}})";
    }

    // Replaces the whole file, creating its folders if needed. The temporary stream closes at the
    // end of its statement, so the text has been handed to the file system when this returns.
    void Write(const std::string& module, const std::string& text) {
        const fs::path file = scripts / module;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // These three must stay in this order, because members are initialised as declared and each
    // path is built from the one above it.
    TestSupport::TempDir dir;
    fs::path game = dir.Path() / "game";
    fs::path scripts = game / "Assets/MainGame/Scripts/Lua";
};

// Edit, add, remove, break and fix files of a game while it runs headless: each change restarts it in
// place with the new scripts, storage written before a restart is read after it, and a script error
// is one error line while the run waits for the fix.
TEST_F(WatchTest, EachChangeRestartsTheGameInPlace) {
#if !KESTRUNE_DEVELOPMENT
    GTEST_SKIP() << "--watch is in development builds only";
#endif
    RunningKestrune run({"run", game.string(), "--headless", "--watch", "--fixed-dt", "0.02"});
    ASSERT_TRUE(run.WaitFor("value 1", 0)) << run.Out() << run.Err();
    EXPECT_NE(run.Out().find("start 1, extra absent"), std::string::npos) << run.Out();

    struct Step {
        const char* what;
        std::function<void()> change;
        std::string reloaded, expected;
    };
    // The steps build on each other: the second makes Value depend on Extra, and the third removes
    // Extra and that dependency together. Where two files change, the expected line names both, so
    // both changes must be picked up by a single reload.
    const std::vector<Step> steps = {
        {"edit a module", [&] { Write("Value.lua", "return 2"); }, "reloaded: 1 file changed (Value.lua)",
         "value 2"},
        {"add a module",
         [&] {
             Write("Extra.lua", "return 'extra'");
             Write("Value.lua", "return require('Extra')");
         },
         "reloaded: 2 files changed (Extra.lua, Value.lua)", "value extra"},
        {"remove a module",
         [&] {
             fs::remove(scripts / "Extra.lua");
             Write("Value.lua", "return 3");
         },
         "reloaded: 2 files changed (Extra.lua, Value.lua)", "value 3"},
    };
    int starts = 1;
    for (const auto& step : steps) {
        // Taken before the change, since a quick reload could otherwise print its line before the
        // offset is read and the wait would miss it.
        const std::size_t from = run.Out().size();
        step.change();
        ASSERT_TRUE(run.WaitFor(step.reloaded, from)) << step.what << "\n"
                                                      << run.Out().substr(from) << run.Err();
        ASSERT_TRUE(run.WaitFor(step.expected, from)) << step.what << "\n"
                                                      << run.Out().substr(from) << run.Err();
        ++starts;
        const std::string start = "start " + std::to_string(starts) + ", extra ";
        // No wait is needed, as the start line is printed before the value that was just seen. A
        // count one higher than last time shows that the previous start's write to storage
        // survived.
        EXPECT_NE(run.Out().find(start, from), std::string::npos) << step.what << ": storage kept\n"
                                                                  << run.Out().substr(from);
    }
    EXPECT_NE(run.Out().find("start 4, extra absent"), std::string::npos) << "a removed module is gone";

    // A syntax error: one error line, and the run goes on, waiting.
    std::size_t from = run.Out().size();
    // Errors are compared with this count, so anything already in the error output does not
    // matter.
    const std::size_t errorsBefore = CountOf(run.Err(), "Unhandled Exception");
    Write("Value.lua", "return {");
    ASSERT_TRUE(run.WaitFor("reloaded: 1 file changed (Value.lua)", from)) << run.Out().substr(from);
    ASSERT_TRUE(run.WaitFor("start 5", from)) << run.Out().substr(from);
    // WaitFor is given offsets into Out(), so the error output is polled here instead, up to 100
    // times 20 ms, or about two seconds.
    for (int i = 0; i < 100 && CountOf(run.Err(), "Unhandled Exception") == errorsBefore; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(CountOf(run.Err(), "Unhandled Exception"), errorsBefore + 1) << run.Err();
    EXPECT_NE(run.Err().find("Value.lua:1:"), std::string::npos) << "the file and line\n" << run.Err();
    EXPECT_TRUE(run.Running());

    from = run.Out().size();
    Write("Value.lua", "return 4");
    ASSERT_TRUE(run.WaitFor("value 4", from)) << "fixed, the game runs again\n"
                                              << run.Out().substr(from) << run.Err();

    // Content that cannot be packed: the error, and again a wait for the fix.
    from = run.Out().size();
    std::ofstream(game / "content.json")
        << R"({"groups": {"Lua": ["Assets/MainGame/Scripts/Lua"]}, "extra": 1})";
    ASSERT_TRUE(run.WaitFor("reloaded: 1 file changed (content.json)", from)) << run.Out().substr(from);
    // This text cannot come from an earlier step, so looking for it anywhere in the error output
    // is enough.
    for (int i = 0; i < 100 && run.Err().find("unknown key \"extra\"") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(run.Err().find("kestrune: cannot pack " + game.string() + ": " +
                             (game / "content.json").string() + ": unknown key \"extra\""),
              std::string::npos)
        << run.Err();
    EXPECT_TRUE(run.Running());
    // The offset has to move again: "value 4" was already printed before the content was broken,
    // and an old one would end the wait at once.
    from = run.Out().size();
    std::ofstream(game / "content.json") << R"({"groups": {"Lua": ["Assets/MainGame/Scripts/Lua"]}})";
    ASSERT_TRUE(run.WaitFor("value 4", from)) << "packed again, the game runs\n"
                                              << run.Out().substr(from) << run.Err();
    EXPECT_EQ(run.Err().find("kestrune(+0x"), std::string::npos) << "no raw addresses\n" << run.Err();
}

// --watch needs a source to watch.
TEST_F(WatchTest, WatchingNeedsAContentSource) {
#if !KESTRUNE_DEVELOPMENT
    GTEST_SKIP() << "--watch is in development builds only";
#endif
    // Packing succeeds first, so the refusals below are due to the folder being packed output and
    // not to a broken game.
    auto packed = TestSupport::RunKestrune({"pack", game.string(), (dir.Path() / "out").string()});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    // The same packed folder is given both ways, through --content and as a plain argument.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--content", (dir.Path() / "out").string()},
          std::vector<std::string>{(dir.Path() / "out").string()}}) {
        std::vector<std::string> command = {"run", "--headless", "--watch"};
        command.insert(command.end(), args.begin(), args.end());
        auto r = TestSupport::RunKestrune(command);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("--watch needs a game's content source (a folder with content.json)"),
                  std::string::npos)
            << r.err;
    }
}

#if !KESTRUNE_DEVELOPMENT
// A release build refuses --watch saying why, rather than running the game unwatched.
TEST_F(WatchTest, AReleaseBuildRefusesToWatchSayingWhy) {
    auto r = TestSupport::RunKestrune({"run", game.string(), "--headless", "--watch", "--frames", "5"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // Compares the whole error output, so an extra line would fail the test too.
    EXPECT_EQ(r.err,
              "kestrune: --watch needs a development build (KESTRUNE_DEVELOPMENT on) (see kestrune run "
              "--help)\n");
    // Main.start prints this line first, so its absence shows that the game's script never got
    // going.
    EXPECT_EQ(r.out.find("start 1"), std::string::npos) << r.out;
}
#endif

}  // namespace
