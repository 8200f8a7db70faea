#pragma once

#include <string>

#include "core/component_singleton.hpp"

namespace Core::SDK {

// The channel of SDK messages to the scripts: each message is handed to the Lua function
// "SDKProxy.onSDKMessage" of the module "Common.SDKProxy". Its node, "SDKProxy", is also where the
// Android side addresses its messages. Main thread.
class SDKProxy : public ComponentSingleton<SDKProxy> {
  public:
    static constexpr const char* LUA_MODULE = "Common.SDKProxy";
    static constexpr const char* LUA_FUNCTION = "SDKProxy.onSDKMessage";

    // Logs the message, requires the module (a module that cannot be required throws, as require does)
    // and calls the function with the text; a missing function is logged and the message dropped. An
    // error in the function throws LuaBind::LuaScriptException.
    void OnSDKMessage(const std::string& jsonParam);
    // The device's advertising identifier, from the Android side.
    void OnGetOAId(const std::string& id);
    void OnGetOAIdMsg(const std::string& msg);
};

}  // namespace Core::SDK
