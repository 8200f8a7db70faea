#pragma once

#include <stdexcept>
#include <string>

namespace LuaBind {

// A Lua error surfacing in the host. The message holds the Lua error text and, when the error was
// caught with a traceback, the Lua traceback ("stack traceback:" and the frames).
class LuaScriptException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace LuaBind
