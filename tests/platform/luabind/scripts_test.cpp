/*
 * These tests check where Lua code may come from and how its failures reach C++. MemoryLoader
 * serves scripts from a map and records each request, so a test can tell what was asked for and
 * what was never asked for. Later tests open the native modules, run the runtime script through
 * Start, and drive the per-frame events through a LuaLooper. Scripts must be in the loader's map
 * before Require or Run asks for them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/node.hpp"
#include "lua_test_util.hpp"
#include "luabind/call.hpp"
#include "luabind/looper.hpp"
#include "luabind/native_modules.hpp"
#include "luabind/runtime_script.hpp"
#include "luabind/script_loader.hpp"
#include "luabind/state.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

using LuaBind::LuaScriptException;
using LuaBind::LuaState;
using LuaBind::LuaTable;

// Scripts from memory, by the name the binding layer asks for; the runtime script from its folder.
class MemoryLoader : public LuaBind::ScriptLoader {
  public:
    MemoryLoader() { AddSearchFolder(LUABIND_TEST_SCRIPT_DIR); }
    std::vector<std::uint8_t> ReadFile(const std::string& fileName) override {
        // Recorded before the lookup, so requests that find nothing are listed too.
        asked.push_back(fileName);
        // The map is keyed by names with the suffix, while requests may come without it:
        // "Core/Common/Main" finds "Core/Common/Main.lua". Names not in the map fall through to
        // the search folders.
        auto it = files.find(LuaBind::WithLuaSuffix(fileName));
        if (it == files.end()) return ScriptLoader::ReadFile(fileName);
        return {it->second.begin(), it->second.end()};
    }
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
};

// A FIFO where a script should be is skipped at once: opening it would wait for a writer for ever.
TEST(LuaBindScripts, ScriptFoldersReadOnlyRegularFiles) {
    TestSupport::TempDir dir;
    ASSERT_EQ(mkfifo((dir.Path() / "Stuck.lua").c_str(), 0600), 0);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(dir.Path() / "Fine.lua") << "return 1";
    LuaBind::ScriptLoader loader;
    loader.AddSearchFolder(dir.Path());
    EXPECT_TRUE(loader.ReadFile("Stuck").empty());
    // "return 1" is 8 bytes long.
    EXPECT_EQ(loader.ReadFile("Fine").size(), 8u);
}

TEST(LuaBindScripts, RequireAsksTheScriptSourceWithSlashes) {
    // The loader is never passed to the state; constructing it is enough for Require to use it.
    // Being declared first, it also outlives the state.
    MemoryLoader loader;
    loader.files["Core/Common/Main.lua"] =
        "local M = {} function M.start() started = (started or 0) + 1 end return M";
    LuaState state;
    LuaTable main(state.Require("Core.Common.Main"));
    ASSERT_TRUE(main);
    // The dots have become slashes, and the suffix is not yet part of the requested name.
    EXPECT_EQ(loader.asked.back(), "Core/Common/Main");
    main.Call("start");
    // Each name runs the file again and gets its own table. Running it only defines `start`, so
    // the counter stays at 1 from the single call above.
    EXPECT_EQ(
        LuaTest::Run(state, "return started, require('Core/Common/Main') == require('Core.Common.Main')"),
        "1,false");  // the two names are two modules of the same file, as with Lua's own searchers
    EXPECT_THROW(main.Call("missing"), LuaScriptException);
    EXPECT_THROW(LuaTable().Call("start"), LuaScriptException);
}

TEST(LuaBindScripts, ErrorsCarryFileLineAndTraceback) {
    MemoryLoader loader;
    loader.files["Broken.lua"] = "local M = {}\nfunction M.start()\n  error('boom')\nend\nreturn M";
    loader.files["Syntax.lua"] = "return {";
    LuaState state;
    LuaTable broken(state.Require("Broken"));
    try {
        broken.Call("start");
        // Reached only if nothing was thrown, in which case the test must fail.
        FAIL();
    } catch (const LuaScriptException& e) {
        std::string what = e.what();
        EXPECT_EQ(what.rfind("Broken.lua:3: boom", 0), 0u) << what;
        EXPECT_NE(what.find("stack traceback:"), std::string::npos);
    }
    try {
        // A syntax error surfaces from Require itself, before any function of the module could be
        // called.
        state.Require("Syntax");
        FAIL();
    } catch (const LuaScriptException& e) {
        EXPECT_NE(std::string(e.what()).find("Syntax.lua:1:"), std::string::npos) << e.what();
    }
    try {
        state.Require("Nowhere.Module");
        FAIL();
    } catch (const LuaScriptException& e) {
        EXPECT_NE(std::string(e.what()).find("module 'Nowhere.Module' not found"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("no script 'Nowhere/Module.lua' in the game's content"),
                  std::string::npos);
    }
    // Three failed loads or calls have left nothing on the stack.
    EXPECT_EQ(state.GetTop(), 0);
}

TEST(LuaBindScripts, OnlyTheScriptSourceProvidesCode) {
    // Scripts and native libraries in the working directory are not content: none of them loads.
    TestSupport::TempDir dir;
    std::ofstream(dir.Path() / "Stray.lua") << "return 'from the working directory'";
    std::ofstream(dir.Path() / "Stray.so") << "not a library";
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    MemoryLoader loader;
    // The trailing `...` would pass on any arguments given to the chunk; the calls below give it
    // none.
    loader.files["Inside.lua"] = "return 'inside', ...";
    LuaState state;
    // In a Lua return list, each call but the last is cut to one value, so pcall adds only its
    // false and inside() only its first result. The empty package.path and package.cpath show up
    // as nothing between two commas in the expected text.
    const std::string result = LuaTest::Run(state, R"(
        local ok, err = pcall(require, 'Stray')
        local chunk, fileErr = loadfile('Stray.lua')
        local inside = loadfile('Inside.lua')
        return ok, err:find("module 'Stray' not found", 1, true) ~= nil,
               err:find("no script 'Stray.lua' in the game's content", 1, true) ~= nil,
               err:find('Stray.so', 1, true) == nil, package.path, package.cpath, package.loadlib == nil,
               #package.loaders, chunk == nil, fileErr, pcall(dofile, 'Stray.lua'), inside(), dofile('Inside.lua')
    )");
    // The working directory belongs to the whole process, so it is restored before the temporary
    // folder goes away and other tests run.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(result,
              "false,true,true,true,,,true,2,true,cannot open Stray.lua: no such script in the game's "
              "content,false,inside,inside");
}

TEST(LuaBindScripts, NativeModulesOpenInOrderAndResolveWithoutSearching) {
    MemoryLoader loader;
    LuaState state;
    std::vector<std::string> names;
    for (const auto& m : LuaBind::NativeModules())
        names.push_back(m.name);
    std::vector<std::string> expected = {"struct", "lpeg", "cjson", "cjson.safe"};
    // "pb" is accepted as an optional module, but only in first place.
    if (names.front() == "pb") expected.insert(expected.begin(), "pb");
    EXPECT_EQ(names, expected);
    LuaBind::OpenNativeModules(state);
    EXPECT_EQ(state.GetTop(), 0);
    // decode is cut to its first result, nil. match gives the position after the three digits, 4.
    // unpack comes last, so both its results appear: the value -2 and the next position, 3.
    EXPECT_EQ(LuaTest::Run(state, R"(
        local safe = require('cjson.safe')
        local cjson = require('cjson')
        local lpeg = require('lpeg')
        local struct = require('struct')
        return safe.decode('{bad'), cjson.encode({a = 1}), lpeg.match(lpeg.R('09')^1, '123x'),
               struct.unpack('<h', struct.pack('<h', -2))
    )"),
              "nil,{\"a\":1},4,-2,3");
    // The modules resolved without a single request to the script source.
    EXPECT_TRUE(loader.asked.empty());
}

TEST(LuaBindScripts, StartRunsTheRuntimeScriptOnce) {
    MemoryLoader loader;
    LuaState state;
    EXPECT_FALSE(state.Started());
    state.Start();
    state.Start();
    EXPECT_TRUE(state.Started());
    // The second Start did not load the runtime script again.
    EXPECT_EQ(std::count(loader.asked.begin(), loader.asked.end(), LuaBind::kRuntimeScriptName), 1);
    EXPECT_EQ(LuaTest::Run(state,
                           "local A = class() function A:ctor(x) self.x = x end return A.New(3).x, "
                           "type(UpdateBeat), Vector3 == Engine.Vector3"),
              "3,table,true");
    // With a = (1, 2, 3) and b = (1, 1, 1), 2 * a - b is (2 - 1, 4 - 1, 6 - 1) = (1, 3, 5), which
    // also needs multiplication with the number on the left.
    EXPECT_EQ(LuaTest::Run(state,
                           "local a, b = Vector3.New(1, 2, 3), Vector3.New(1, 1, 1) "
                           "return tostring(a + b), tostring(2 * a - b), tostring(-(a / 2)), (a + b) == "
                           "Vector3.New(2, 3, 4)"),
              "(2.00, 3.00, 4.00),(1.00, 3.00, 5.00),(-0.50, -1.00, -1.50),true");
}

TEST(LuaBindScripts, StartWithoutTheRuntimeScriptFails) {
    LuaState state;
    EXPECT_THROW(state.Start(), LuaScriptException);  // no script source at all
    LuaBind::ScriptLoader empty;
    // Now a loader exists but has no folders, so the script still can't be found. The earlier
    // failure must not have marked the state as started, or this call would return quietly.
    EXPECT_THROW(state.Start(), LuaScriptException);
    EXPECT_FALSE(state.Started());
}

class LuaBindLoop : public TestSupport::RuntimeTest {};

TEST_F(LuaBindLoop, RaisesThePerFrameEventsAndSurvivesErrors) {
    MemoryLoader loader;
    LuaState state;
    state.Start();
    TestSupport::LogCapture capture;
    Engine::Node* node = Engine::Node::Create("LuaManager");
    auto* looper = node->AddComponent<LuaBind::LuaLooper>();
    // The looper needs its state before the first frame runs.
    looper->SetLuaState(&state);
    // The failing handler shares UpdateBeat with a counting one, so an error that removed handlers
    // or stopped the loop would change the counts. LateUpdateBeat gets `owner` as a second
    // argument, which becomes `self` in Late.
    LuaTest::Run(state, R"(
        updates, lates, total = 0, 0, 0
        UpdateBeat:Add(function(dt) updates = updates + 1 total = total + dt end)
        UpdateBeat:Add(function() error('per-frame failure') end)
        local owner = {n = 0}
        function owner:Late() self.n = self.n + 1 lates = self.n end
        LateUpdateBeat:Add(owner.Late, owner)
    )");
    Frames(3);
    // Three frames add up to 0.06, or 0.02 each; formatting to two decimals hides floating-point
    // rounding.
    EXPECT_EQ(LuaTest::Run(state, "return updates, lates, string.format('%.2f', total)"), "3,3,0.06");
    EXPECT_EQ(capture.CountContaining("LuaScriptException: test:4: per-frame failure"), 3u);
    EXPECT_EQ(capture.CountContaining("stack traceback:"), 3u);
    // Destroyed here while the state is still alive, since the looper was given a pointer to it.
    Engine::Object::Destroy(node);
}

}  // namespace
