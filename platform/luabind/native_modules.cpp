/*
 * Walks one constant table twice: the first pass opens modules that register themselves, the
 * second stores what the others return in _LOADED. The second pass needs OpenLib to leave the
 * module's table on top for SetField.
 */
#include "luabind/native_modules.hpp"

// Debian's headers declare the openers without C linkage.
extern "C" {
#include <lua-cjson.h>
#include <lua-lpeg.h>
int luaopen_cjson_safe(lua_State* L);
}

#include "luabind/state.hpp"
#include "struct/struct.hpp"

#ifdef KESTRUNE_HAVE_LUAMOD_PB
#include "pb/pb.hpp"
#endif

namespace LuaBind {

namespace {
const NativeModule kModules[] = {
#ifdef KESTRUNE_HAVE_LUAMOD_PB
    {"pb", luaopen_pb, true},
#endif
    {"struct", luaopen_struct, true}, {"lpeg", luaopen_lpeg, true},
    {"cjson", luaopen_cjson, false},  {"cjson.safe", luaopen_cjson_safe, false},
};
}  // namespace

std::span<const NativeModule> NativeModules() {
    return kModules;
}

void OpenNativeModules(LuaState& state) {
    int top = state.GetTop();
    for (const NativeModule& module : kModules) {
        if (module.registersItself) state.OpenLib(module.open);
    }
    state.GetRegistryField("_LOADED");
    // Kept as an absolute index, since -1 would stop meaning _LOADED once an opener pushes its
    // result.
    int loaded = state.GetTop();
    for (const NativeModule& module : kModules) {
        if (module.registersItself) continue;
        state.OpenLib(module.open);
        state.SetField(loaded, module.name);
    }
    // Drops _LOADED and anything the openers left behind.
    state.SetTop(top);
}

}  // namespace LuaBind
