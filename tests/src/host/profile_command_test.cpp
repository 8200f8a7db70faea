/*
 * Runs the profile command both directly and through the console. The direct calls walk one Lua
 * state through the misuses, a start, a busy script and a stop, comparing the exact answers. The
 * sampler's running state carries over from call to call, so their order matters.
 */
#include "host/profile_command.hpp"

#include <gtest/gtest.h>

#include "console/controller/console.hpp"
#include "console/controller/console_controller.hpp"
#include "luabind/state.hpp"
#include "support/runtime_fixture.hpp"

namespace {

using ProfileCommandTest = TestSupport::RuntimeTest;

constexpr const char* kHot = R"(
local function hot()
    local s = 0
    for i = 1, 2e7 do s = s + i % 7 end
    return s
end
local s = hot()
return s
)";

TEST_F(ProfileCommandTest, StartAndStopTheSamplerWithClearWordsForEveryMisuse) {
    LuaBind::LuaState state;
    EXPECT_EQ(Core::RunProfileCommand("start", nullptr),
              "profile start: the game has no Lua state to sample");
    EXPECT_EQ(Core::RunProfileCommand("stop", state.L()),
              "profile stop: the Lua sampler is not running; `profile start` starts it");
    EXPECT_EQ(Core::RunProfileCommand("pause", state.L()), "profile: give start or stop, not \"pause\"");

    EXPECT_EQ(Core::RunProfileCommand("start", state.L()),
              "Lua sampler started: `profile stop` prints the functions that took the time");
    EXPECT_EQ(Core::RunProfileCommand("start", state.L()),
              "profile start: the Lua sampler is already running; `profile stop` prints its table");
    // The leading = makes Lua use the chunk name as it stands, without the [string "..."] form.
    state.DoString(kHot, "=Hot.lua");
    const std::string table = Core::RunProfileCommand("stop", state.L());
    // The heading, the column names, then the hot function first.
    const std::size_t first = table.find('\n', table.find('\n') + 1) + 1;
    EXPECT_NE(table.find("Lua profile: "), std::string::npos) << table;
    EXPECT_NE(table.substr(first).find("Hot.lua:2"), std::string::npos) << table;
    // Cuts out just the first row, from its start to the next line break, so hot must lead the
    // table and not merely appear in it.
    EXPECT_NE(table.substr(first, table.find('\n', first) - first).find("hot"), std::string::npos) << table;
}

#if KESTRUNE_DEVELOPMENT
TEST_F(ProfileCommandTest, TheConsoleRunsItAndShowsTheAnswer) {
    Core::Console::Startup(R"({"startup": true})", nullptr, false);
    ASSERT_NE(Core::Console::Controller(), nullptr);
    Core::AddProfileCommand();
    // The command counts as executed even though its answer reports a misuse; that answer is read
    // from the last log entry below.
    EXPECT_TRUE(Core::Console::GetCommand()->ExecuteCommand("profile stop"));
    const auto& logs = Core::Console::Controller()->GetLogWindow().ViewLogs();
    // Stops the test here when the log is empty, since the index below would then be -1.
    ASSERT_GT(logs.Count(), 0);
    EXPECT_NE(logs[logs.Count() - 1].text.find(
                  "profile stop: the Lua sampler is not running; `profile start` starts it"),
              std::string::npos);
    Core::Console::Shutdown();
}
#endif

}  // namespace
