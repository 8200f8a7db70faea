#pragma once

#include <lua.hpp>

#include <span>

namespace LuaBind {

class LuaState;

// The native Lua modules linked into the host, in opening order. Openers of modules that register
// themselves (package.loaded and a global) are called as they are; the others return their table,
// which goes into the loaded-modules table under `name`.
struct NativeModule {
    const char* name;
    lua_CFunction open;
    bool registersItself;
};

// "pb" (when built), "struct", "lpeg", then "cjson" and "cjson.safe".
std::span<const NativeModule> NativeModules();

// Opens every native module in order: self-registering ones first, then the table-returning ones into
// registry._LOADED, so that require finds them without searching. Leaves the stack as it was.
void OpenNativeModules(LuaState& state);

}  // namespace LuaBind
