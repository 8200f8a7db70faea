#include "lua/builtin_content.hpp"

#include <string>

#include "luabind/runtime_script.hpp"

namespace Core::Lua {

std::vector<FS::BuiltInAsset> BuiltInContent() {
    return {{"Lua", std::string(LuaBind::RuntimeScriptRoot()) + "/" + LuaBind::kRuntimeScriptName,
             std::string(LuaBind::RuntimeScriptText())}};
}

}  // namespace Core::Lua
