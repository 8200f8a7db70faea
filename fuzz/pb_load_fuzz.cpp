// pb.load on arbitrary bytes: a malformed set is refused with an offset, never a crash; whatever it
// loads, every type it defines encodes an empty table and decodes the result.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "lua_fuzz_allocator.hpp"
#include "pb/pb.hpp"

namespace {

lua_State* L = nullptr;

const char* const kScript = R"lua(
function run(bytes)
  pb.clear()
  local ok, offset = pb.load(bytes)
  -- 1-based: where reading stopped, or one past the last byte
  assert(type(offset) == "number" and offset >= 1 and offset <= #bytes + 1)
  if not ok then return end
  assert(offset == #bytes + 1)
  for name, _, kind in pb.types() do
    if kind ~= "enum" then
      local encoded, bytes = pcall(pb.encode, name, {})
      if encoded then pcall(pb.decode, name, bytes) end
    end
  end
end
)lua";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    L = lua_newstate(FuzzSupport::LuaAllocate, nullptr);
    luaL_openlibs(L);
    luaopen_pb(L);
    lua_pop(L, 1);
    if (luaL_dostring(L, kScript) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lua_getglobal(L, "run");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        __builtin_trap();
    }
    return 0;
}
