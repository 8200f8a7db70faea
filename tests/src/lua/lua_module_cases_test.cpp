// One Lua test file per script-API module (tests/src/lua/modules/<Module>.lua), run by the real
// executable through `kestrune run SOURCE` with the Lua harness Test.Unit; each prints its PASS/FAIL
// lines and a summary, and the process exits 1 when a case failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "lua_content.hpp"
#include "platform/web/loopback_server.hpp"
#include "process.hpp"
#include "support/sound_files.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

using LuaTest::ReadFile;

constexpr const char* kScripts = "Assets/MainGame/Scripts/Lua/";
constexpr const char* kShopPackage = "uipackage/Assets/MainGame/RawResources/UIPanels/Shop";

// Records each SDK message the host sends to the scripts, for the SDK case.
constexpr const char* kRecordingSdkProxy = R"(local messages = require("Test.Messages")
SDKProxy = SDKProxy or {}
function SDKProxy.onSDKMessage(text) messages[#messages + 1] = text end
return SDKProxy
)";

// A game of the runner, the harness, `cases` as Test.Cases and the fixtures the module cases use.
void WriteCaseGame(const fs::path& game, const std::string& cases) {
    const fs::path folder = LUA_MODULE_CASES_DIR;
    const std::string scripts = kScripts;
    std::map<std::string, std::string> files = {
        {scripts + "Core/Common/Main.lua", ReadFile(folder / "Main.lua")},
        {scripts + "Test/Unit.lua", ReadFile(folder / "Unit.lua")},
        {scripts + "Test/Cases.lua", cases},
        {scripts + "Test/Messages.lua", "return {}\n"},
        {scripts + "Common/SDKProxy.lua", kRecordingSdkProxy},
        {"Assets/MainGame/Sounds/tone.wav", TestSupport::ToneWav(0.5)},
    };
    for (const auto& entry : fs::directory_iterator(fs::path(LUA_TEST_CONTENT_DIR) / kShopPackage)) {
        files["Assets/MainGame/RawResources/UIPanels/Shop/" + entry.path().filename().string()] =
            ReadFile(entry.path());
    }
    LuaTest::WriteContentSource(game, "", files);
}

class LuaModuleCase : public ::testing::TestWithParam<std::string> {};

TEST_P(LuaModuleCase, PassesThroughTheExecutable) {
    TestSupport::TempDir dir;
    WriteCaseGame(dir.Path() / "game", ReadFile(fs::path(LUA_MODULE_CASES_DIR) / (GetParam() + ".lua")));

    WebTest::LoopbackServer server([](httplib::Server& s) {
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "text/plain");
        });
    });
    WebTest::SilentListener port;  // a remote connects; nothing is said
    // The harness quits when its last case is over; the frame limit only stops a hang.
    TestSupport::ProcessResult r = TestSupport::RunKestrune(
        {"run", (dir.Path() / "game").string(), "--headless", "--frames", "3000000"},
        {"KESTRUNE_TEST_URL=" + server.Url(""), "KESTRUNE_TEST_PORT=" + std::to_string(port.Port()),
         "KESTRUNE_AES_PASSWORD=Settings0Passw0d", "KESTRUNE_HMAC_KEY=abcdefghijklmnopqrstuvwxyzABCDEF"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Lua tests: "), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find(" passed, 0 failed"), std::string::npos) << r.out << r.err;
}

// The harness itself: what each kind of case prints, the line a failure names, and the exit status.
TEST(LuaHarness, ReportsEachCaseAndFailsTheRunOnAFailure) {
    TestSupport::TempDir dir;
    WriteCaseGame(dir.Path() / "game", R"(local Unit = require("Test.Unit")
Unit.test("passes", function() Unit.assertEquals({ 1, { a = "x" } }, { 1, { a = "x" } }) end)
Unit.test("differs", function()
    Unit.assertEquals({ 1, { a = "x" } }, { 1, { a = "y" } }, "the table")
end)
Unit.test("skips", function() Unit.skip("not here") end)
Unit.test("raises", function() Unit.assertError("boom", error, "a boom") end)
Unit.test("raises nothing", function() Unit.assertError("boom", function() end) end)
Unit.test("waits for frames", function()
    local frames = 0
    local function count() frames = frames + 1 end
    UpdateBeat:Add(count)
    Unit.waitUntil(function() return frames >= 3 end, 5)
    UpdateBeat:Remove(count)
end)
Unit.test("times out", function() Unit.waitUntil(function() return false end, 0.05, "never") end)
)");
    TestSupport::ProcessResult r = TestSupport::RunKestrune(
        {"run", (dir.Path() / "game").string(), "--headless", "--fixed-dt", "0.02", "--frames", "1000"});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    for (const char* line :
         {"PASS passes\n", "FAIL differs: Test/Cases.lua:4: the table: [2][\"a\"]: \"x\", expected \"y\"\n",
          "SKIP skips: not here\n", "PASS raises\n",
          "FAIL raises nothing: Test/Cases.lua:8: no error raised, expected one matching \"boom\"\n",
          "PASS waits for frames\n", "FAIL times out: Test/Cases.lua:16: never not met within 0.05 s\n",
          "Lua tests: 3 passed, 3 failed, 1 skipped\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(EveryModule, LuaModuleCase,
                         ::testing::Values("Core", "Core.FS", "Core.Net", "Core.Sound", "Core.UIPackage",
                                           "Core.SDK", "Engine", "UIPkg", "Console"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

}  // namespace
