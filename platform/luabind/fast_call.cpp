/*
 * Builds the Lua wrappers that call C++ trampolines through LuaJIT's FFI and swaps them with their
 * checked functions as the JIT goes on and off. InstallFastCalls runs an embedded Lua chunk and
 * keeps the helper table it returns in the registry; it must come before the registering
 * functions, which reach that table through CallFast. Registering a method makes a wrapper and
 * hands it, with the checked function, to the helper that installs one of the two and remembers
 * both. During a call, status 0 returns the result, 1 runs the checked function and 2 raises the
 * exception kept for this thread.
 */
#include "luabind/fast_call.hpp"
#include "luastack/stack_check.hpp"

#include <stdexcept>
#include <string>

#include "luabind/class_tables.hpp"
#include "luabind/state.hpp"

namespace LuaBind {

namespace {

// The wrappers are made from source text, one chunk per signature, named like the class tables'
// functions so that error positions skip them and name the script's call.
constexpr const char* kFastCode = R"lua(
local ffi_ok, ffi = pcall(require, "ffi")
local jit = jit
local loadstring, concat, pairs, select, rawget, rawset, tostring, getmetatable, type =
  loadstring, table.concat, pairs, select, rawget, rawset, tostring, getmetatable, type
local M = {}
local status = ffi_ok and ffi.new("int32_t[1]") or nil
local chunks = {}   -- kinds -> chunk making a wrapper
local entries = {}  -- { table, name, fast, checked } of every fast function
local fastOn = ffi_ok and jit ~= nil and jit.status() == true

-- A getter ("=" before its kinds) is only ever called with self, by the class's __index function: one
-- function of one parameter does.
local function getterSource()
  return [[
local f, status, accepted, checked, raise, getmetatable, type = ...
return function(self)
  if accepted[getmetatable(self)] and type(self) == 'userdata' then
    local r = f(self, status)
    local s = status[0]
    if s == 0 then return r end
    status[0] = 0
    if s == 2 then return raise(self) end
  end
  return checked(self)
end
]]
end

-- A method's wrapper is two functions: the outer one takes any arguments and counts them (the checked
-- function's errors need the count), the inner one has a fixed parameter list, so that the JIT
-- compiles it on its own when its caller is not compiled (LuaJIT starts no trace at a vararg function).
local function source(kinds)
  if kinds:sub(1, 1) == "=" then return getterSource() end
  local n = #kinds - 1
  local params, tests = {}, {}
  for i = 1, n do
    params[i] = "a" .. i
    tests[i] = " and type(a" .. i .. ") == '" .. (kinds:sub(i, i) == "n" and "number" or "boolean") .. "'"
  end
  local list = n > 0 and ", " .. concat(params, ", ") or ""
  local void = kinds:sub(-1) == "v"
  return concat({
    "local f, status, accepted, checked, raise, getmetatable, type, select = ...\n",
    "local function call(n, self", list, ")\n",
    "  if n == ", tostring(n), " and accepted[getmetatable(self)] and type(self) == 'userdata'", concat(tests),
    " then\n",
    void and "    f(self" .. list .. ", status)\n" or "    local r = f(self" .. list .. ", status)\n",
    "    local s = status[0]\n",
    void and "    if s == 0 then return 0 end\n" or "    if s == 0 then return 0, r end\n",
    "    status[0] = 0\n",
    "    return s\n",
    "  end\n",
    "  return 1\n",
    "end\n",
    "return function(self, ...)\n",
    "  local s, r = call(select('#', ...), self, ...)\n",
    void and "  if s == 0 then return end\n" or "  if s == 0 then return r end\n",
    "  if s == 2 then return raise(self, ...) end\n",
    "  return checked(self, ...)\n",
    "end\n",
  })
end

-- The wrapper of the trampoline whose address is in the userdata `address`, or nil without the FFI.
function M.make(kinds, declaration, address, accepted, checked, raise)
  if not ffi_ok then return nil end
  local chunk = chunks[kinds]
  if chunk == nil then
    chunk = assert(loadstring(source(kinds), "=LuaBind.classes"))
    chunks[kinds] = chunk
  end
  local f = ffi.cast(declaration, ffi.cast("void**", address)[0])
  return chunk(f, status, accepted, checked, raise, getmetatable, type, select)
end

function M.set(t, name, fast, checked)
  if fast ~= nil then entries[#entries + 1] = { t, name, fast, checked } end
  rawset(t, name, (fastOn and fast) or checked)
end

local function use(on)
  if on == fastOn then return end
  fastOn = on
  for i = 1, #entries do
    local e = entries[i]
    if rawget(e[1], e[2]) == (on and e[4] or e[3]) then rawset(e[1], e[2], on and e[3] or e[4]) end
  end
end

-- jit.off() / jit.on() with no function (nothing or nil first) switch the whole JIT: the fast
-- functions follow. Otherwise they go to the original in a tail call, so that jit.off(true) acts on
-- its caller's function as in plain LuaJIT.
if fastOn then
  local on, off = jit.on, jit.off
  function jit.on(...)
    if (...) ~= nil then return on(...) end
    on(...)
    use(jit.status() == true)
  end
  function jit.off(...)
    if (...) ~= nil then return off(...) end
    off(...)
    use(false)
  end
end

-- Adds the set `from` to the set `to`.
function M.accept(to, from)
  for k in pairs(from) do to[k] = true end
end

return M
)lua";

// One slot per thread is enough, because the wrapper calls raise directly after it sees status 2.
// States running on different threads cannot overwrite each other's exception.
thread_local std::exception_ptr keptException;

// Takes the top args values as arguments and replaces them with exactly one result, nil if the
// helper returns nothing, so callers must use or pop it. The call is unprotected: a Lua error in
// the helper passes through to the caller.
void CallFast(lua_State* L, const char* field, int args) {
    StateData& data = LuaState::From(L).Data();
    lua_rawgeti(L, LUA_REGISTRYINDEX, data.fastCalls);
    lua_getfield(L, -1, field);
    lua_remove(L, -2);
    // lua_call wants the function below its arguments. With args = 2 the stack is a, b, function,
    // and inserting at -3 makes it function, a, b.
    lua_insert(L, -args - 1);
    lua_call(L, args, 1);
}

}  // namespace

// Called from the trampoline's catch block, so it must not throw itself. An exception still in the
// slot is replaced.
void KeepFastException(std::exception_ptr e) noexcept {
    keptException = std::move(e);
}

int RaiseFastException(lua_State* L) {
    return Guard(L, 1, []() -> int {
        // The slot is emptied before the rethrow, so the same exception cannot be raised twice or
        // be kept alive by this thread after it was handled.
        std::exception_ptr e = std::move(keptException);
        keptException = nullptr;
        if (e) std::rethrow_exception(e);
        throw std::logic_error("a fast call failed without an exception");
    });
}

void InstallFastCalls(lua_State* L, StateData& data) {
    // Loading only compiles the chunk; on failure the message on the stack is copied into the C++
    // exception.
    if (luaL_loadbuffer(L, kFastCode, std::char_traits<char>::length(kFastCode), kClassTablesChunk) != 0) {
        throw std::logic_error(lua_tostring(L, -1));
    }
    // Running the chunk reads the JIT's state, and jit.on and jit.off are hooked only if it is on
    // at this moment. The one result is the helper table, which luaL_ref pops and protects from
    // collection.
    lua_call(L, 0, 1);
    data.fastCalls = luaL_ref(L, LUA_REGISTRYINDEX);
}

void SetFastFunction(lua_State* L, const ClassRecord& record, int tableRef, const char* name,
                     lua_CFunction checked, const FastFunction& fast, const std::string& fullName) {
    LuaStack::Balance balance(L, 0, "SetFastFunction");
    // Table, name and checked closure stay at the bottom for the final set; the six arguments of
    // make are stacked above them.
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
    lua_pushstring(L, name);
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_pushcclosure(L, checked, 1);
    // make(kinds, declaration, address, accepted, checked, raise)
    lua_pushlstring(L, fast.kinds.data(), fast.kinds.size());
    lua_pushlstring(L, fast.declaration.data(), fast.declaration.size());
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = fast.address;
    // The wrapper keeps this table itself, not a copy, so classes that AcceptDerived adds later
    // are accepted by wrappers already made.
    lua_rawgeti(L, LUA_REGISTRYINDEX, record.accepted);
    // Above the checked closure lie kinds, declaration, address and accepted, which puts it at -5.
    // The copy goes to make, and the first one remains for set.
    lua_pushvalue(L, -5);
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_pushcclosure(L, LuaStack::Checked<RaiseFastException>, 1);
    // Without the FFI make returns nil; set then records no pair and installs the checked
    // function.
    CallFast(L, "make", 6);
    lua_insert(L, -2);  // table, name, fast, checked
    CallFast(L, "set", 4);
    // Drops the nil that CallFast leaves for set, which returns nothing.
    lua_pop(L, 1);
}

// With C derived from B and B from A, a call for C and base B adds C's accepted metatables to B's
// set and then to A's. The keys are copied as they are now, so derived.accepted must be filled
// before this call.
void AcceptDerived(lua_State* L, const ClassRecord& derived, const TypeInfo& base) {
    LuaStack::Balance balance(L, 0, "AcceptDerived");
    for (const TypeInfo* t = &base; t; t = t->base) {
        const ClassRecord& record = InstanceRecord(L, *t);
        // The receiving set is pushed first, then the one to read from, as accept(to, from)
        // expects.
        lua_rawgeti(L, LUA_REGISTRYINDEX, record.accepted);
        lua_rawgeti(L, LUA_REGISTRYINDEX, derived.accepted);
        CallFast(L, "accept", 2);
        lua_pop(L, 1);
    }
}

}  // namespace LuaBind
