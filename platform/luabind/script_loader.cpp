#include "luabind/script_loader.hpp"
#include "base/file_util.hpp"
#include "content/bundle_format.hpp"
#include "luastack/stack_check.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "luabind/script_exception.hpp"

namespace LuaBind {

namespace {

ScriptLoader* current = nullptr;

// load and loadstring take text only: a string that is a binary chunk (string.dump's output, bytes from
// a file or the network) gets nil and a message, and any other chunk loads in text mode ("b" is taken
// out of a mode given, so a mode of "b" alone fails as in LuaJIT). Lua functions that tail-call the
// originals, so that levels, names and argument errors stay LuaJIT's own.
constexpr const char* kTextOnlyLoadCode = R"lua(
local load, loadstring, byte, gsub, type, select = ...
local refused = "binary chunks are not loaded: LuaJIT does not verify bytecode, so only the scripts of "
  .. "content packed with --bytecode run as bytecode"
local function textOnly(f)
  return function(...)
    local chunk, name, mode, env = ...
    if type(chunk) == "string" and byte(chunk, 1) == 27 then return nil, refused end
    if mode == nil and select("#", ...) > 0 then return f(chunk, name, "t", env) end
    local kind = type(mode)
    if kind == "string" or kind == "number" then return f(chunk, name, (gsub(mode, "b", "")), env) end
    return f(...)
  end
end
_G.load = textOnly(load)
_G.loadstring = textOnly(loadstring)
)lua";

void InstallTextOnlyLoad(lua_State* L) {
    if (luaL_loadbuffer(L, kTextOnlyLoadCode, std::char_traits<char>::length(kTextOnlyLoadCode),
                        "=LuaBind.load") != 0) {
        throw std::logic_error(lua_tostring(L, -1));
    }
    lua_getglobal(L, "load");
    lua_getglobal(L, "loadstring");
    lua_getglobal(L, "string");
    lua_getfield(L, -1, "byte");
    lua_getfield(L, -2, "gsub");
    lua_remove(L, -3);
    lua_getglobal(L, "type");
    lua_getglobal(L, "select");
    lua_call(L, 6, 0);
}

// package.loaders entry: the module's chunk, or a "no file" line for require's not-found message.
int ScriptSearcher(lua_State* L) {
    std::size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    ScriptLoader* loader = ScriptLoader::Current();
    if (!loader) {
        lua_pushliteral(L, "\n\tno script source is set");
        return 1;
    }
    int status = 0;
    {
        std::string fileName(s, len);
        std::replace(fileName.begin(), fileName.end(), '.', '/');
        std::vector<std::uint8_t> bytes;
        try {
            bytes = loader->ReadFile(fileName);
        } catch (const std::exception& e) {
            std::string message = "\n\tthe script source failed to read '" + fileName + "': " + e.what();
            lua_pushlstring(L, message.data(), message.size());
            return 1;
        }
        if (bytes.empty()) {
            std::string message = "\n\tno script '" + WithLuaSuffix(fileName) + "' in the game's content";
            lua_pushlstring(L, message.data(), message.size());
            return 1;
        }
        status = LoadScriptChunk(L, bytes, fileName, "@" + WithLuaSuffix(fileName));
    }
    if (status != 0) return lua_error(L);  // a syntax error, as Lua's own searchers report it
    return 1;
}

// loadfile(name): the chunk of a script read through the script source, or nil and a message.
int LoadFile(lua_State* L) {
    std::size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const std::string fileName(s, len);
    ScriptLoader* loader = ScriptLoader::Current();
    std::vector<std::uint8_t> bytes;
    std::string problem;
    try {
        if (loader) bytes = loader->ReadFile(fileName);
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (bytes.empty()) {
        lua_pushnil(L);
        std::string message = "cannot open " + fileName + ": " +
                              (problem.empty() ? "no such script in the game's content" : problem);
        lua_pushlstring(L, message.data(), message.size());
        return 2;
    }
    if (LoadScriptChunk(L, bytes, fileName, "@" + fileName) != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

// dofile(name): runs a script read through the script source; its results. Errors propagate.
int DoFile(lua_State* L) {
    luaL_checkstring(L, 1);
    lua_settop(L, 1);
    lua_pushcfunction(L, LuaStack::Checked<LoadFile>);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 2);
    if (lua_isnil(L, -2)) return lua_error(L);
    lua_pop(L, 1);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

}  // namespace

ScriptLoader::ScriptLoader() {
    current = this;
}

ScriptLoader::~ScriptLoader() {
    // With A created before B, destroying A leaves B registered; destroying B leaves no source,
    // since A is not restored.
    if (current == this) current = nullptr;
}

ScriptLoader* ScriptLoader::Current() noexcept {
    return current;
}

void ScriptLoader::AddSearchFolder(std::filesystem::path folder) {
    folders_.push_back(std::move(folder));
}

std::vector<std::uint8_t> ScriptLoader::ReadFile(const std::string& fileName) {
    std::string name = WithLuaSuffix(fileName);
    for (const auto& folder : folders_) {
        // Only regular files: a FIFO would block the open for ever, a device read for ever.
        std::string error;
        auto bytes = Engine::ReadRegularFile(folder / name, Engine::BundleFormat::kMaxEntrySize, error);
        if (!bytes) continue;
        return {bytes->begin(), bytes->end()};
    }
    return {};
}

bool ScriptLoader::TrustsBytecode(const std::string&, const std::vector<std::uint8_t>&) const {
    return false;
}

std::string WithLuaSuffix(const std::string& fileName) {
    // The length test keeps size() - 4 from wrapping around for short names. The match is
    // case-sensitive: "A.LUA" becomes "A.LUA.lua".
    if (fileName.size() >= 4 && fileName.compare(fileName.size() - 4, 4, ".lua") == 0) return fileName;
    return fileName + ".lua";
}

void InstallScriptSearcher(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1)) {
        // The preload searcher stays first; ours replaces the path, cpath and all-in-one searchers, so
        // no script or native library outside the content can be loaded.
        int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = n; i >= 2; --i) {
            lua_pushnil(L);
            lua_rawseti(L, -2, i);
        }
        lua_pushcfunction(L, LuaStack::Checked<ScriptSearcher>);
        lua_rawseti(L, -2, 2);
    }
    lua_pop(L, 1);
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pop(L, 1);
    lua_pushcfunction(L, LuaStack::Checked<LoadFile>);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, LuaStack::Checked<DoFile>);
    lua_setglobal(L, "dofile");
    InstallTextOnlyLoad(L);
}

int LoadScriptChunk(lua_State* L, const std::vector<std::uint8_t>& bytes, const std::string& fileName,
                    const std::string& chunkName) {
    const ScriptLoader* loader = ScriptLoader::Current();
    const bool trusted = loader && loader->TrustsBytecode(fileName, bytes);
    if (!trusted && !bytes.empty() && bytes.front() == static_cast<std::uint8_t>(LUA_SIGNATURE[0])) {
        const std::string message =
            (chunkName.starts_with("@") ? chunkName.substr(1) : chunkName) +
            ": the script is LuaJIT bytecode, which runs only from content packed with --bytecode, and only "
            "from that build's own bundles; pack the game again";
        lua_pushlstring(L, message.data(), message.size());
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbufferx(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunkName.c_str(),
                            trusted ? "bt" : "t");
}

void LoadScript(lua_State* L, const std::vector<std::uint8_t>& bytes, const std::string& fileName) {
    if (LoadScriptChunk(L, bytes, fileName, "@" + WithLuaSuffix(fileName)) != 0) {
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw LuaScriptException(message);
    }
}

}  // namespace LuaBind
