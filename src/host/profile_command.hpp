#pragma once

#include <lua.hpp>

#include <string>

namespace Core {

// The console command "profile start|stop": LuaJIT's sampling profiler on the game's Lua state; stop
// prints the 20 Lua functions with the most samples into the console. Development builds only (the
// command is not added otherwise).
void AddProfileCommand();

// What the command does with `action` on the state `L` (null: the game has none yet), as the text it
// prints.
std::string RunProfileCommand(const std::string& action, lua_State* L);

}  // namespace Core
