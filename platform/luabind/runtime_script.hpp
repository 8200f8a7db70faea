#pragma once

#include <string_view>

namespace LuaBind {

// The binding layer's own runtime script, run when a state starts; read through the script source by
// this file name, so it is found under the second script root.
inline constexpr const char* kRuntimeScriptName = "LuaBind.lua";

// The second script root: the asset path under which the binding layer's scripts are packed as content
// (build setting KESTRUNE_LUABIND_SCRIPT_ROOT).
const char* RuntimeScriptRoot() noexcept;
// The folder of the binding layer's scripts in the source tree (build setting KESTRUNE_LUABIND_SCRIPT_DIR).
const char* RuntimeScriptFolder() noexcept;
// The runtime script's text as built into the executable: the content build adds it to a game's "Lua"
// group, so a game needs no copy of its own.
std::string_view RuntimeScriptText() noexcept;

}  // namespace LuaBind
