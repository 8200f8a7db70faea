/*
 * Wraps a script's completion function and optional self table in one host callback for HttpUtil;
 * an empty function gives an empty callback, and HttpUtil is still called.
 */
#include "lua/lua_http_util.hpp"

#include "lua/lua_helper.hpp"
#include "net/http_util.hpp"

namespace Core {

void LuaHttpUtil::Get(const std::string& url, const LuaBind::LuaFunction& func,
                      const LuaBind::LuaTable& self) {
    HttpUtil::Get(url, Lua::LuaHelper::CreateLuaDelegate<HttpCompletedAction>(func, self));
}

void LuaHttpUtil::Post(const std::string& url, const std::string& text, const LuaBind::LuaFunction& func,
                       const LuaBind::LuaTable& self) {
    HttpUtil::Post(url, text, Lua::LuaHelper::CreateLuaDelegate<HttpCompletedAction>(func, self));
}

}  // namespace Core
