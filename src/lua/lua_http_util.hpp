#pragma once

#include <string>

#include "luabind/call.hpp"

namespace Core {

// HTTP requests for scripts: the Lua completion function receives (self, res, data, url) when a self
// table is given, else (res, data, url), on the main thread.
class LuaHttpUtil {
  public:
    static void Get(const std::string& url, const LuaBind::LuaFunction& func, const LuaBind::LuaTable& self);
    static void Post(const std::string& url, const std::string& text, const LuaBind::LuaFunction& func,
                     const LuaBind::LuaTable& self);
};

}  // namespace Core
