#include "assets/lua_bytecode.hpp"

#include <lua.hpp>

#include <memory>
#include <stdexcept>

namespace Core::FS {

namespace {

// lua_dump hands over the bytecode piece by piece; `out` is the string given as its last argument,
// and returning 0 lets the dump go on.
int AppendChunk(lua_State*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

}  // namespace

bool IsLuaBytecode(std::string_view bytes) noexcept {
    return !bytes.empty() && bytes.front() == LUA_SIGNATURE[0];
}

std::string CompileLuaBytecode(const std::string& source, const std::string& chunkName) {
    std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), &lua_close);
    lua_State* L = state.get();
    if (!L) throw std::runtime_error("cannot create a Lua state (out of memory)");
    // Text only: a "source" that is already bytecode would be copied through unchecked.
    if (luaL_loadbufferx(L, source.data(), source.size(), chunkName.c_str(), "t") != 0) {
        const char* message = lua_tostring(L, -1);
        throw std::runtime_error(message ? message : "the script does not compile");
    }
    std::string bytecode;
    // LuaJIT's lua_dump keeps the debug information (line numbers, names); only string.dump's strip
    // flag drops it.
    if (lua_dump(L, AppendChunk, &bytecode) != 0 || bytecode.empty())
        throw std::runtime_error("cannot write the bytecode");
    return bytecode;
}

}  // namespace Core::FS
