#pragma once

#include <stdexcept>
#include <string>

#include "base/exceptions.hpp"

namespace LuaBind {

// A Lua error surfacing in the host. The message holds the Lua error text and, when the error was
// caught with a traceback, the Lua traceback ("stack traceback:" and the frames).
class LuaScriptException : public Engine::ScriptError {
  public:
    using Engine::ScriptError::ScriptError;
};

}  // namespace LuaBind
