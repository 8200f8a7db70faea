/*
 * Gives every test its own Lua state, so options set and schemas loaded by one test never reach
 * the next. SetUp opens the libraries and pb, runs the prelude of Lua helpers and then loads the
 * descriptor set. Run leaves a successful chunk's results on the Lua stack, where RunForString
 * picks up the first one.
 */
#include "pb_fixture.hpp"

#include "pb/pb.hpp"

namespace PbTest {

namespace {

// The first loop of same walks a's keys and the second finds keys that only b has. Two NaNs count
// as equal, though Lua's == says otherwise.
const char* const kPrelude = R"lua(
function same(a, b, path)
  path = path or "value"
  if type(a) ~= type(b) then return false, path .. ": " .. type(a) .. " vs " .. type(b) end
  if type(a) ~= "table" then
    if a == b or (a ~= a and b ~= b) then return true end
    return false, path .. ": " .. tostring(a) .. " vs " .. tostring(b)
  end
  for k, v in pairs(a) do
    local ok, where = same(v, b[k], path .. "." .. tostring(k))
    if not ok then return false, where end
  end
  for k in pairs(b) do
    if a[k] == nil then return false, path .. "." .. tostring(k) .. ": missing on the left" end
  end
  return true
end
function check(a, b)
  local ok, where = same(a, b)
  if not ok then error(where, 2) end
end
function unhex(h)
  return (h:gsub("%s", ""):gsub("%x%x", function(x) return string.char(tonumber(x, 16)) end))
end
function hex(s)
  return (s:gsub(".", function(c) return string.format("%02x", c:byte()) end))
end
function fails(f, ...)
  local ok, err = pcall(f, ...)
  if ok then error("expected an error", 2) end
  return err
end
)lua";

}  // namespace

std::string SetPath(const std::string& name) {
    return std::string(PB_SETS_DIR) + "/" + name;
}

void LuaPbTest::SetUp() {
    L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    luaopen_pb(L);
    lua_pop(L, 1);
    ASSERT_EQ(Run(kPrelude), "");
    ASSERT_EQ(Run("assert(pb.loadfile('" + SetPath("all.pb") + "'))"), "");
}

void LuaPbTest::TearDown() {
    if (L) lua_close(L);
}

std::string LuaPbTest::Run(const std::string& code) {
    // Drops what an earlier chunk left, so slot 1 is this chunk's first result.
    lua_settop(L, 0);
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)";
        lua_settop(L, 0);
        return message;
    }
    return "";
}

std::string LuaPbTest::RunForString(const std::string& code) {
    std::string error = Run(code);
    EXPECT_EQ(error, "");
    // The strict type test also refuses a number, which lua_tolstring would convert.
    if (!error.empty() || lua_type(L, 1) != LUA_TSTRING) {
        ADD_FAILURE() << "the chunk returned no string";
        return {};
    }
    std::size_t n;
    // Takes the length too, since encoded messages may hold zero bytes, and copies before the
    // stack is cleared.
    const char* s = lua_tolstring(L, 1, &n);
    std::string result(s, n);
    lua_settop(L, 0);
    return result;
}

void LuaPbTest::SetString(const char* global, const std::string& bytes) {
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_setglobal(L, global);
}

}  // namespace PbTest
