#pragma once

#include <string>
#include <string_view>

#include "luabind/state.hpp"

namespace LuaTest {

// Runs `code` in `state` and returns its results joined by "," (tostring of each), or "error: <msg>"
// when it raises.
std::string Run(LuaBind::LuaState& state, std::string_view code);

}  // namespace LuaTest
