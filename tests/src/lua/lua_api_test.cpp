/*
 * Checks the editor stubs generated from the game's Lua bindings against the bindings themselves
 * and against the reference files kept in the docs folder. All tests share one set of stubs, made
 * on first use by recording while the API is bound to a Lua state. One test walks that state's
 * class tables to see that registered members are described, another looks for exact pieces of
 * text, and the rest load the stubs as Lua and compare them with the docs in both directions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "lua/lua_manager.hpp"
#include "luabind/api_record.hpp"
#include "luabind/api_stubs.hpp"
#include "luabind/state.hpp"
#include "luabind/state_data.hpp"
#include "script_api/script_api.hpp"

namespace {

namespace fs = std::filesystem;

// The stubs of the game's registrations, made once: the recording is for the whole process.
const std::map<std::string, std::string>& Stubs(LuaBind::LuaState** keep = nullptr) {
    // Recording has to start before the state is made and the API bound, or the registrations
    // would go unrecorded. The state is static because callers receive a bare pointer to it
    // through keep.
    static const std::unique_ptr<LuaBind::LuaState> state = [] {
        LuaBind::Api::StartRecording();
        auto s = std::make_unique<LuaBind::LuaState>();
        Core::Lua::BindApi(*s);
        return s;
    }();
    // Initialised after the state above, as function statics are set up in the order control
    // reaches them. Later calls return the same map.
    static const std::map<std::string, std::string> stubs = LuaBind::GenerateLuaLSStubs(*state);
    if (keep) *keep = state.get();
    return stubs;
}

// Whether the stubs describe `key` of the class `full` (a field of its class block or a function).
bool Describes(const std::map<std::string, std::string>& stubs, const std::string& full,
               const std::string& key) {
    // A member may be described in any of the files and in several shapes: a function called with
    // a dot or a colon, a nested class, or a field inside the class's own block.
    for (const auto& [file, text] : stubs) {
        if (text.find("function " + full + "." + key + "(") != std::string::npos ||
            text.find("---@class " + full + "." + key) != std::string::npos ||
            text.find("function " + full + ":" + key + "(") != std::string::npos)
            return true;
        // The class name must be followed by a line break or a space, so that a search for
        // Engine.Vector does not stop at Engine.Vector3.
        const auto start = text.find("---@class " + full + "\n") != std::string::npos
                               ? text.find("---@class " + full + "\n")
                               : text.find("---@class " + full + " ");
        if (start == std::string::npos) continue;
        // The block runs from the class line to the "= {}" that creates its table, which keeps a
        // field of a later class from counting for this one.
        const auto end = text.find(full + " = {}", start);
        // The space after the key makes the match exact: x is not found in a field named xy.
        if (text.substr(start, end - start).find("---@field " + key + " ") != std::string::npos) return true;
    }
    return false;
}

TEST(LuaApiStubs, EveryRegisteredMemberAppears) {
    LuaBind::LuaState* state = nullptr;
    const auto& stubs = Stubs(&state);
    lua_State* L = state->L();
    int checked = 0;
    for (const auto& [type, record] : state->Data().classes) {
        for (int ref : {record.classTable, record.methods, record.getters, record.staticGetters}) {
            // The refs are registry slots holding tables; a class without one of these tables has
            // LUA_NOREF there, and there is nothing to walk.
            if (ref == LUA_NOREF) continue;
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushnil(L);
            while (lua_next(L, -2)) {
                // Drops the value and leaves the key on top, where lua_next needs it for the next
                // step.
                lua_pop(L, 1);
                // The type is tested before lua_tostring, which would turn a number key into a
                // string in place and confuse lua_next.
                if (lua_type(L, -1) != LUA_TSTRING) continue;
                const std::string key = lua_tostring(L, -1);
                // Names with two leading underscores are metamethods and internal entries, which
                // the stubs need not list.
                if (key.starts_with("__")) continue;
                ++checked;
                EXPECT_TRUE(Describes(stubs, record.fullName, key)) << record.fullName << " " << key;
            }
            // At its end lua_next has already popped the key, so only the table is left to remove.
            lua_pop(L, 1);
        }
    }
    // Without a lower bound the test would also pass if the walk found no members at all.
    EXPECT_GT(checked, 100);
    // Static libraries, value types and module functions, by name.
    for (const auto& [full, key] :
         std::vector<std::pair<std::string, std::string>>{{"Core.LocalStorage", "SetStorage"},
                                                          {"Engine.Time", "deltaTime"},
                                                          {"Engine.Vector3", "x"},
                                                          {"Engine.Vector3", "New"},
                                                          {"Core.AesUtil", "EncryptString"},
                                                          {"Core.PreferenceKeysUtil.ItemInfo", "key"}}) {
        EXPECT_TRUE(Describes(stubs, full, key)) << full << " " << key;
    }
    EXPECT_NE(stubs.at("Core.lua").find("function Core.HttpCompletedAction(func, self) end"),
              std::string::npos);
    EXPECT_NE(stubs.at("Core.lua").find("---@overload fun(plainText?: string, password?: string): string"),
              std::string::npos)
        << "both forms of EncryptString";
    EXPECT_NE(stubs.at("LuaBind.lua").find("---@alias LuaBind.Delegate."), std::string::npos);
}

// A developer reads parameter names, enum members, callback shapes and the class a method really gives.
TEST(LuaApiStubs, NamesEveryParameterAndListsEnumsCallbacksAndSubclasses) {
    const auto& stubs = Stubs();
    // Matches whole words such as arg1 or arg12, but not args or myarg1.
    const std::regex unnamed(R"(\barg[0-9]+\b)");
    for (const auto& [file, text] : stubs) {
        std::smatch found;
        // On a failure the message shows up to 160 characters around the match, starting 120
        // before it, or at the start of the text when the match lies nearer than that.
        EXPECT_FALSE(std::regex_search(text, found, unnamed))
            << file << " has a parameter without a name near: "
            << text.substr(std::max<std::ptrdiff_t>(0, found.position() - 120), 160);
    }
    const std::string& engine = stubs.at("Engine.lua");
    // Parts that span several lines also fix the order: the param and return lines must stand
    // directly above their function.
    for (const char* part :
         {"---@enum Engine.KeyCode\nEngine.KeyCode = {\n", "    UpArrow = 273,\n", "    N = 110,\n",
          "---@enum Engine.TouchPhase\n", "    Canceled = 4,\n", "---@enum Engine.ScreenOrientation\n",
          "    LandscapeLeft = 3,\n",
          "---@param key Engine.KeyCode\n---@return boolean\nfunction Engine.Input.GetKeyDown(key) end",
          "---@param r? number\n---@param g? number\n"}) {
        EXPECT_NE(engine.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(engine.find("---@class Engine.KeyCode"), std::string::npos) << "an enum is not also a class";
    EXPECT_NE(stubs.at("Core.lua").find("---@param func? fun(ok: boolean, text: string, url: string)\n"),
              std::string::npos);
    EXPECT_NE(stubs.at("LuaBind.lua").find("fun(ok: boolean, text: string, url: string)"), std::string::npos);
    EXPECT_NE(stubs.at("UIPkg.lua").find("handlers: fun(context: UIPkg.EventContext)"), std::string::npos);
    EXPECT_NE(
        stubs.at("UIPkg.lua").find("---@return UIPkg.UIObject|UIPkg.UIComponent|UIPkg.UIButton|UIPkg.UIText"),
        std::string::npos);
    EXPECT_NE(stubs.at("Core.Sound.lua").find("Assets/MainGame/Sounds/"), std::string::npos)
        << "PlaySound says it takes the full asset path";
}

TEST(LuaApiStubs, FilesLoadInLuaJIT) {
    // A bare state with only the standard libraries and none of the game's bindings, so a stub
    // that relied on the real API would fail here.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (const auto& [file, text] : Stubs()) {
        // The @ marks the chunk name as a file name, so Lua's error messages name the stub file.
        ASSERT_EQ(luaL_loadbuffer(L, text.data(), text.size(), ("@" + file).c_str()), 0)
            << lua_tostring(L, -1);
        // Compiling finds only syntax errors; running the chunk also finds a field set on a table
        // that was not created first. It takes and leaves no values, so the stack is level for the
        // next file.
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << file << ": " << lua_tostring(L, -1);
    }
    lua_close(L);
}

TEST(LuaApiStubs, ShippedReferenceIsCurrent) {
    std::map<std::string, std::string> shipped;
    for (const auto& entry : fs::directory_iterator(LUA_API_DOCS_DIR)) {
        if (entry.path().extension() != ".lua") continue;
        // Read as binary, because the comparison below is byte for byte.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        shipped[entry.path().filename().string()] = text.str();
    }
    for (const auto& [file, text] : Stubs()) {
        auto it = shipped.find(file);
        // A missing file and a differing one fail alike; the end check comes first so that the
        // iterator is not read when nothing was found.
        EXPECT_TRUE(it != shipped.end() && it->second == text)
            << "docs/lua-api/" << file
            << " is not the current Lua API: run `make lua-api` and commit the result";
    }
    // The other direction: a docs file with no generated counterpart would go unnoticed by the
    // loop above.
    for (const auto& [file, text] : shipped) {
        EXPECT_TRUE(Stubs().count(file))
            << "docs/lua-api/" << file
            << " describes a module that is gone: run `make lua-api` and commit the result";
    }
}

}  // namespace
