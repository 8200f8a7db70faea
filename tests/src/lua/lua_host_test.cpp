/*
 * Runs the Lua host on a small packed game: start-up, script lookup through two roots, per-frame
 * events and callbacks from C++ into Lua. The suite writes a content source, packs it, deletes two
 * bundles and opens one runtime on the result. The tests then reach the shared Lua state through
 * the manager, mostly by evaluating short expressions and comparing their text. Globals set by one
 * test stay visible to the next, so each test uses names of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/content_packer.hpp"
#include "assets/path_util.hpp"
#include "engine/runtime.hpp"
#include "lua/builtin_content.hpp"
#include "lua/lua_helper.hpp"
#include "lua/lua_manager.hpp"
#include "lua_content.hpp"
#include "luabind/script_loader.hpp"
#include "script_api/script_api.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Core::Lua::LuaManager;

constexpr const char* kGame = "Assets/MainGame/Scripts/Lua/";
const std::string kRuntime = std::string(KESTRUNE_LUABIND_SCRIPT_ROOT) + "/";

// Counts its calls in a global, so a test can tell not started (nil), started once (1) and started
// twice (2) apart.
const char* kMain = R"(return { start = function() started = (started or 0) + 1 end })";

// Content groups are read once per process, so the whole suite shares one packed content folder and
// one runtime (with the one LuaManager).
class LuaHostTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<TestSupport::TempDir>();
        const fs::path source = dir->Path() / "src", out = dir->Path() / "content";
        // Both.lua exists in both roots with different text, which shows which root wins;
        // Second.lua exists only in the second. A.lua has a copy to fall back on once its bundle
        // is deleted, and B.lua has none.
        LuaTest::WriteContentSource(source, "",
                                    {
                                        {std::string(kGame) + "Core/Common/Main.lua", kMain},
                                        {std::string(kGame) + "Only/Both.lua", "return 'first'"},
                                        {kRuntime + "Only/Both.lua", "return 'second'"},
                                        {kRuntime + "Only/Second.lua", "return 'second only'"},
                                        {std::string(kGame) + "Gone/A.lua", "return 'lost'"},
                                        {kRuntime + "Gone/A.lua", "return 'fallback'"},
                                        {std::string(kGame) + "Gone/B.lua", "return 'lost'"},
                                    });
        Core::FS::PackContent(Core::Lua::GamePackOptions(source, out));
        // Listed in the manifest, but their bundles are gone.
        for (const char* name : {"Gone/A.lua", "Gone/B.lua"}) {
            const std::string asset = std::string(kGame) + name;
            // Done after packing, so the manifest still lists both scripts, and before the runtime
            // opens the folder. Only the copies under the game root are removed.
            fs::remove(out / "Linux/Lua" / Core::PathUtil::GetAssetBundleName("Lua", asset));
        }
        auto options = TestSupport::TestRuntimeOptions(*dir);
        options.streamingAssetsDir = out;
        runtime = std::make_unique<Engine::Runtime>(std::move(options));
        // Set before any test asks for the manager, whose state is expected to have the game API
        // bound.
        LuaManager::SetApiBinder(&Core::Lua::BindApi);
    }
    static void TearDownTestSuite() {
        // The runtime goes first, because its content lies in the temporary folder that the next
        // line gives up.
        runtime.reset();
        dir.reset();
    }

    static LuaBind::LuaState& State() { return *LuaManager::GetInstance()->LuaState(); }
    // The value as a string (byte-exact).
    static std::string Text(const LuaBind::LuaRef& value) {
        lua_State* L = State().L();
        value.Push(L);
        std::size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        // Copied before the pop, since Lua guarantees the pointer only while the value is on the
        // stack. The explicit length keeps zero bytes inside the text, and a value that is neither
        // string nor number gives a null pointer and the placeholder.
        std::string text = s ? std::string(s, len) : "<not a string>";
        lua_pop(L, 1);
        return text;
    }
    // The chunk is placed inside tostring(...), so it must be an expression, not a statement. Nil
    // and booleans come back as the words nil, true and false.
    static std::string Eval(const std::string& chunk) {
        return Text(State().DoString("return tostring(" + chunk + ")"));
    }

    static inline std::unique_ptr<TestSupport::TempDir> dir;
    static inline std::unique_ptr<Engine::Runtime> runtime;
};

TEST_F(LuaHostTest, SetUpPreparesTheStateAndStartLuaRunsTheMainModule) {
    LuaManager* manager = LuaManager::GetInstance();
    ASSERT_NE(manager->LuaState(), nullptr);
    // Set-up must leave the stack as it found it; a forgotten value would shift the positions
    // later code counts on.
    EXPECT_EQ(State().GetTop(), 0);
    // Looks in package.loaded without calling require, so both cjson modules must have been loaded
    // during set-up. The next check lets require load its modules on demand.
    EXPECT_EQ(Eval("package.loaded['cjson.safe'] ~= nil and package.loaded.cjson ~= nil"), "true");
    EXPECT_EQ(Eval("require('struct') ~= nil and require('lpeg') ~= nil"), "true");
    EXPECT_EQ(Eval("UpdateBeat ~= nil and Core.FS.ResourcesManager ~= nil"), "true");  // runtime script ran
    EXPECT_EQ(Eval("started"), "nil");                                                 // no game script yet

    manager->StartLua();
    EXPECT_EQ(Eval("started"), "1");
    EXPECT_FALSE(manager->LuaMain().IsEmpty());
}

TEST_F(LuaHostTest, ReadFileSearchesTheRootsInOrder) {
    // Called for its effect: the loader fetched on the next line is there once the manager exists.
    LuaManager::GetInstance();
    LuaBind::ScriptLoader* loader = LuaBind::ScriptLoader::Current();
    ASSERT_NE(loader, nullptr);
    struct Case {
        const char* fileName;
        std::string expected;  // empty: not found, with a warning
    };
    const std::vector<Case> cases = {
        {"Core/Common/Main", kMain},
        {"Core/Common/Main.lua", kMain},  // no second suffix
        {"Only/Both", "return 'first'"},
        {"Only/Second", "return 'second only'"},
        {"Gone/A", "return 'fallback'"},  // listed, bundle missing: the next root
        {"Gone/B", ""},
        {"No/Such.lua", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        TestSupport::LogCapture log;
        // The log capture is made anew for each case, so the warning counted below belongs to this
        // read alone.
        std::vector<std::uint8_t> bytes = loader->ReadFile(c.fileName);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected);
        // The warning names the file with its suffix whether or not the caller gave one: Gone/B is
        // reported as Gone/B.lua, while No/Such.lua stays as it is.
        std::string name = c.fileName;
        if (!name.ends_with(".lua")) name += ".lua";
        EXPECT_EQ(log.CountContaining("Load lua file is null:" + name), c.expected.empty() ? 1u : 0u);
    }
    // The same search through require, where dots stand for folders: the first root wins for Both,
    // and the second supplies Second.
    EXPECT_EQ(Eval("require('Only.Both') .. ',' .. require('Only.Second')"), "first,second only");
}

// A listed script whose bundle is gone: the reason is logged once (its failed asset object is cached),
// the missing script every time.
TEST_F(LuaHostTest, AScriptWithoutItsBundleIsReportedOnce) {
    LuaBind::ScriptLoader* loader = LuaManager::GetInstance() ? LuaBind::ScriptLoader::Current() : nullptr;
    ASSERT_NE(loader, nullptr);
    const std::string asset = std::string(kGame) + "Gone/B.lua";
    // This read uses up the one-time message, whichever test comes first, so the capture that
    // starts after it sees only what a repeated read logs.
    EXPECT_TRUE(loader->ReadFile("Gone/B").empty());  // the first read here, or in an earlier test
    TestSupport::LogCapture log;
    EXPECT_TRUE(loader->ReadFile("Gone/B").empty());
    EXPECT_EQ(log.CountContaining("Asset is null path:" + asset), 0u);
    // Compares the whole list of messages, so anything logged besides the missing script fails the
    // test too.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Load lua file is null:Gone/B.lua"});
}

TEST_F(LuaHostTest, LuaPerFrameEventsRunEveryFrame) {
    // The listener is not removed, so it keeps counting on later steps of the shared runtime.
    // Setting beats to 0 here makes three steps give exactly 3.
    State().DoString("beats = 0; UpdateBeat:Add(function() beats = beats + 1 end)");
    for (int i = 0; i < 3; ++i)
        runtime->Step();
    EXPECT_EQ(Eval("beats"), "3");
}

TEST_F(LuaHostTest, CreateLuaDelegateWithAndWithoutSelf) {
    using Core::HttpCompletedAction;
    using Core::Lua::LuaHelper;
    LuaBind::LuaTable chunk(State().DoString(R"(
        local owner = { name = "owner" }
        return {
            owner = owner,
            method = function(self, res, data, url) got = self.name .. " " .. tostring(res) .. " " .. data .. " " .. url end,
            plain = function(res, data, url) got = tostring(res) .. " " .. data .. " " .. url end,
            fail = function() error("completion failed") end,
        })"));
    auto get = [&](const char* key) { return LuaBind::LuaFunction(chunk.Get(key)); };

    // With an owner table the Lua function receives it as its first argument, ahead of the three
    // that the C++ caller passes.
    HttpCompletedAction withSelf = LuaHelper::CreateLuaDelegate<HttpCompletedAction>(
        get("method"), LuaBind::LuaTable(chunk.Get("owner")));
    withSelf(true, "data", "http://x/");
    EXPECT_EQ(Eval("got"), "owner true data http://x/");

    HttpCompletedAction plain = LuaHelper::CreateLuaDelegate<HttpCompletedAction>(get("plain"));
    // The length 3 is needed because a plain literal would end at the zero byte. The result is 11
    // bytes long: false, a space, the three bytes, a space and u.
    plain(false, std::string("a\0b", 3), "u");
    EXPECT_EQ(Text(State().DoString("return got")), std::string("false a\0b u", 11));

    // An empty Lua function gives an empty delegate, which a caller can test before calling.
    EXPECT_FALSE(LuaHelper::CreateLuaDelegate<HttpCompletedAction>(LuaBind::LuaFunction()));

    // A Lua error in the callback is logged with its traceback; the caller goes on.
    TestSupport::LogCapture log;
    HttpCompletedAction failing = LuaHelper::CreateLuaDelegate<HttpCompletedAction>(get("fail"));
    // The Lua error must not cross into the C++ caller as an exception; it shows up only in the
    // log, once, with one traceback.
    EXPECT_NO_THROW(failing(true, "", ""));
    ASSERT_EQ(log.CountContaining("completion failed"), 1u);
    EXPECT_EQ(log.CountContaining("stack traceback:"), 1u);
}

}  // namespace
