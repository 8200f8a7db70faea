// Every example of docs/scripting.md, run as written by the real executable: a block that begins
// "-- example: NAME" runs from the game's start, one that begins "-- file: PATH" is the script at PATH.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "lua_content.hpp"
#include "platform/web/loopback_server.hpp"
#include "process.hpp"
#include "support/sound_files.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

using LuaTest::ReadFile;

// `kind` is "example" or "file". `name` is the rest of the header line: a module name for an
// example, a path below the Lua scripts folder for a file. `code` starts on the line after the
// header.
struct Block {
    std::string kind, name, code;
};

std::vector<Block> LuaBlocks(const std::string& markdown) {
    std::vector<Block> blocks;
    // The dot does not match a newline here, so `[\s\S]` takes the body. The lazy `*?` stops at
    // the first closing fence; a greedy match would join several blocks into one. A Lua block
    // without the header as its first line is not matched, so it is not run.
    const std::regex block(R"(```lua\n-- (example|file): ([^\n]+)\n([\s\S]*?)```)");
    for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), block);
         it != std::sregex_iterator(); ++it)
        blocks.push_back({(*it)[1], (*it)[2], (*it)[3]});
    return blocks;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. LuaList replaces one backslash with two, and a
    // scan that started again at the same place would find them for ever.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// What each example prints when it works.
const std::map<std::string, std::vector<std::string>> kPrints = {
    {"input", {"input: listening for the arrow keys"}},
    {"ui", {"ui: Best: 2048"}},
    {"sound", {"sound: playing true"}},
    {"storage", {"storage: best 2048, name Ann"}},
    {"http", {"http: posted true {\"best\":2048}", "http: failed HTTP/1.1 404 Not Found"}},
    {"tcp", {"tcp: state 2"}},
    {"chat", {"chat: lua says hello"}},
#if KESTRUNE_DEVELOPMENT
    {"console", {"console: board reset to 5"}},
#else
    {"console", {}},  // a release build has no console to run the command
#endif
    {"coroutines", {"coroutines: waited "}},
    {"sdk", {"sdk: message 101"}},
};

// Runs the examples, then quits once each has printed what it should (or after 20 s).
constexpr const char* kRunner = R"(local expected = require("Guide.Expected")
local seen, printed = {}, print
function print(...)
    local line = table.concat({ ... }, "\t")
    for _, text in ipairs(expected) do
        if line:find(text, 1, true) then seen[text] = true end
    end
    printed(...)
end
local Main = {}
function Main.start()
    for _, name in ipairs(require("Guide.Names")) do
        local ok, err = pcall(require, "Guide." .. name)
        if not ok then printed("EXAMPLE FAILED " .. name .. ": " .. tostring(err)) end
    end
    UpdateBeat:Add(function()
        local done = true
        for _, text in ipairs(expected) do done = done and seen[text] end
        if done or Engine.Time.unscaledTime > 20 then Engine.Application.Quit() end
    end)
end
return Main
)";

// Writes a Lua module that returns a list of strings: the items a and b give `return {"a", "b",
// }`, where Lua accepts the trailing comma. No items give `return {}`.
std::string LuaList(const std::vector<std::string>& items) {
    std::string out = "return {";
    for (const auto& item : items) {
        std::string quoted = item;
        // Backslashes have to be doubled before the quotes are escaped; the other way round would
        // double the backslashes that the quote step adds.
        Replace(quoted, "\\", "\\\\");
        Replace(quoted, "\"", "\\\"");
        out += "\"" + quoted + "\", ";
    }
    return out + "}\n";
}

TEST(ScriptingGuide, EveryExampleRunsAsWritten) {
    const std::vector<Block> blocks = LuaBlocks(ReadFile(SCRIPTING_GUIDE));
    WebTest::LoopbackServer server([](httplib::Server& s) {
        s.Post("/score", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "text/plain");
        });
    });
    WebTest::SilentListener port;
    WebTest::EchoListener echo;

    const std::string scripts = "Assets/MainGame/Scripts/Lua/";
    std::map<std::string, std::string> files = {
        {scripts + "Core/Common/Main.lua", kRunner},
        {"Assets/MainGame/Sounds/merge.wav", TestSupport::ToneWav(0.2)},
    };
    const fs::path shop =
        fs::path(LUA_TEST_CONTENT_DIR) / "uipackage/Assets/MainGame/RawResources/UIPanels/Shop";
    for (const auto& entry : fs::directory_iterator(shop))
        files["Assets/MainGame/RawResources/UIPanels/Shop/" + entry.path().filename().string()] =
            ReadFile(entry.path());
    std::vector<std::string> names, expected;
    // Each block is copied, as its code is rewritten below while `blocks` stays const.
    for (Block block : blocks) {
        // The fixed addresses of the guide become those of the servers started above. This comes
        // before the check of the kind, so scripts of kind "file" are rewritten too.
        Replace(block.code, "http://127.0.0.1:8080", server.Url(""));
        Replace(block.code, "\"127.0.0.1\", 9000", "\"127.0.0.1\", " + std::to_string(port.Port()));
        Replace(block.code, "\"127.0.0.1\", 9001", "\"127.0.0.1\", " + std::to_string(echo.Port()));
        // A "file" block is only put in place. It is not added to `names`, so the runner does not
        // start it by itself.
        if (block.kind == "file") {
            files[scripts + block.name] = block.code;
            continue;
        }
        // Stops with a clear message here, where `kPrints.at` below would throw for an unknown
        // name.
        ASSERT_TRUE(kPrints.count(block.name)) << "say what the example \"" << block.name << "\" prints";
        names.push_back(block.name);
        files[scripts + "Guide/" + block.name + ".lua"] = block.code;
        for (const auto& line : kPrints.at(block.name))
            expected.push_back(line);
    }
    // The opposite check: an entry of kPrints whose example has left the guide fails too.
    for (const auto& [name, lines] : kPrints)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << "no example \"" << name << "\"";
    // The runner loads both lists with `require`, and starts the examples in the order they have
    // in the guide.
    files[scripts + "Guide/Names.lua"] = LuaList(names);
    files[scripts + "Guide/Expected.lua"] = LuaList(expected);

    TestSupport::TempDir dir;
    LuaTest::WriteContentSource(dir.Path() / "game", "", files);
    TestSupport::ProcessResult r = TestSupport::RunKestrune(
        {"run", (dir.Path() / "game").string(), "--headless", "--frames", "3000000"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The runner catches an example's load error with `pcall` and goes on, so the failure has to
    // be looked for in the output.
    EXPECT_EQ(r.out.find("EXAMPLE FAILED"), std::string::npos) << r.out << r.err;
    // The runner also quits normally when its 20 s are over, so a line that was never printed is
    // noticed here.
    for (const auto& line : expected)
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out << r.err;
#if !KESTRUNE_DEVELOPMENT
    EXPECT_EQ(r.out.find("console: board reset"), std::string::npos) << r.out;
#endif
}

}  // namespace
