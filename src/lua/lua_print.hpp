#pragma once

#include "luabind/state.hpp"

namespace Core::Lua {

// Replaces the global print: the same text as Lua's own (each argument through tostring, separated by
// tabs), written to standard output a line at a time, so that a pipe or a file sees it at once, and to
// the engine log as an information line, so that the developer console shows what the game prints.
void InstallPrint(LuaBind::LuaState& state);

}  // namespace Core::Lua
