// pb.decode on arbitrary bytes under every option; whatever decodes must encode and decode again. The first
// byte picks the type and the options.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lua_fuzz_allocator.hpp"
#include "pb/pb.hpp"

namespace {

// One state serves the whole run: the initializer fills it before the first input, and globals and
// pb options carry over between inputs.
lua_State* L = nullptr;

// run sets all three option groups each time, so no input depends on the previous one. Selector
// 181 gives index 5 (kt.Item), enum_as_name, int64_as_hexstring and use_default_values. A decode
// error must start with the type name. The closing encode and decode run outside pcall, so their
// errors reach the caller.
const char* const kScript = R"lua(
local types = {"kt.Player", "kt.Scalars", "kt.Repeats2", "kt.Defaults2", "kt.Node", "kt.Item", "kt.compat.Base",
               "kt.compat.Holder"}
local enums = {"enum_as_name", "enum_as_value"}
local ints = {"int64_as_number", "int64_as_string", "int64_as_hexstring"}
local defaults = {"auto_default_values", "no_default_values", "use_default_values", "use_default_metatable"}
function run(selector, bytes)
  local name = types[selector % #types + 1]
  pb.option(enums[math.floor(selector / 8) % 2 + 1])
  pb.option(ints[math.floor(selector / 16) % 3 + 1])
  pb.option(defaults[math.floor(selector / 64) % 4 + 1])
  local ok, t = pcall(pb.decode, name, bytes)
  if not ok then
    assert(type(t) == "string" and t:find(name, 1, true) == 1, t)
    return
  end
  pb.decode(name, pb.encode(name, t))
end
)lua";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    L = lua_newstate(FuzzSupport::LuaAllocate, nullptr);
    luaL_openlibs(L);
    luaopen_pb(L);
    lua_pop(L, 1);
    // The path lands inside a single-quoted Lua string, so it must contain no quote or backslash.
    std::string load = std::string("assert(pb.loadfile('") + PB_FUZZ_SET + "'))";
    if (luaL_dostring(L, load.c_str()) != 0 || luaL_dostring(L, kScript) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a selector byte there is nothing to run, and size - 1 below would wrap.
    if (size == 0) return 0;
    lua_getglobal(L, "run");
    lua_pushnumber(L, data[0]);
    lua_pushlstring(L, reinterpret_cast<const char*>(data + 1), size - 1);
    // Success pops the function and both arguments and leaves no results, so the stack doesn't
    // grow between inputs.
    if (lua_pcall(L, 2, 0, 0) != 0) {
        // Anything but a clean decode error is a fault.
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        __builtin_trap();
    }
    return 0;
}
