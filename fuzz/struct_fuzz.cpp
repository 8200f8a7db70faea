// Input: a format, a zero byte, then the data. Runs size, unpack and (with what unpack returned) pack;
// errors are expected, crashes and hangs are not.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "struct/struct.hpp"

namespace {

lua_State* State() {
    static lua_State* L = [] {
        lua_State* s = luaL_newstate();
        luaL_openlibs(s);
        lua_pushcfunction(s, luaopen_struct);
        lua_call(s, 0, 0);
        luaL_dostring(s, R"(
            function roundtrip(fmt, data)
                pcall(struct.size, fmt)
                local results = {pcall(struct.unpack, fmt, data)}
                if results[1] then
                    table.remove(results, 1)
                    table.remove(results)  -- the next position
                    pcall(struct.pack, fmt, unpack(results))
                end
                pcall(struct.unpack, fmt, data, 2)
            end
        )");
        return s;
    }();
    return L;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size > 4096) return 0;  // long formats only repeat what short ones cover
    const char* text = reinterpret_cast<const char*>(bytes);
    const void* zero = std::memchr(text, 0, size);
    std::size_t formatLength = zero ? static_cast<const char*>(zero) - text : size;
    lua_State* L = State();
    lua_getglobal(L, "roundtrip");
    lua_pushlstring(L, text, formatLength);
    std::size_t dataStart = zero ? formatLength + 1 : size;
    lua_pushlstring(L, text + dataStart, size - dataStart);
    if (lua_pcall(L, 2, 0, 0) != 0) lua_pop(L, 1);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
