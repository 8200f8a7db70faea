#include "luabind/script_loader.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "luabind/script_exception.hpp"

namespace LuaBind {

namespace {

ScriptLoader* current = nullptr;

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
            std::string message = "\n\tno file '" + WithLuaSuffix(fileName) + "' in the script source";
            lua_pushlstring(L, message.data(), message.size());
            return 1;
        }
        std::string chunkName = "@" + WithLuaSuffix(fileName);
        status =
            luaL_loadbuffer(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunkName.c_str());
    }
    if (status != 0) return lua_error(L);  // a syntax error, as Lua's own searchers report it
    return 1;
}

}  // namespace

ScriptLoader::ScriptLoader() {
    current = this;
}

ScriptLoader::~ScriptLoader() {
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
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) continue;
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return {};
}

std::string WithLuaSuffix(const std::string& fileName) {
    if (fileName.size() >= 4 && fileName.compare(fileName.size() - 4, 4, ".lua") == 0) return fileName;
    return fileName + ".lua";
}

void InstallScriptSearcher(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1)) {
        // Shift entries 2..n up by one and put ours at 2.
        int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = n; i >= 2; --i) {
            lua_rawgeti(L, -1, i);
            lua_rawseti(L, -2, i + 1);
        }
        lua_pushcfunction(L, ScriptSearcher);
        lua_rawseti(L, -2, 2);
    }
    lua_pop(L, 2);
}

void LoadScript(lua_State* L, const std::vector<std::uint8_t>& bytes, const std::string& fileName) {
    std::string chunkName = "@" + WithLuaSuffix(fileName);
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunkName.c_str()) !=
        0) {
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw LuaScriptException(message);
    }
}

}  // namespace LuaBind
