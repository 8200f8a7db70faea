#pragma once

#include <optional>
#include <string>

#include "console/controller/console.hpp"
#include "luabind/call.hpp"

namespace Core {

// The scripts' entry points for commands made of Lua functions. Both act on the running console's
// registry and do nothing when no console runs.
class LuaConsole : public Console {
  public:
    // Declares `command`: `luaFunction` (with `luaTable` as self when given) takes the parameters
    // declared by `jsonParameters`, a JSON array of {"name", "type"} objects (none: no parameters).
    // A type name the parser does not know leaves the command unregistered (the parser logs why);
    // text that is not such an array raises std::invalid_argument.
    static void AddCommand(const std::string& command, const std::string& annotate,
                           LuaBind::LuaFunction luaFunction, LuaBind::LuaTable luaTable,
                           const std::optional<std::string>& jsonParameters);
    // Removes the handler made from this function and table.
    static void RemoveCommand(const std::string& command, LuaBind::LuaFunction luaFunction,
                              LuaBind::LuaTable luaTable);
};

}  // namespace Core
