/*
 * Assembles the packer's input for a game: GamePackOptions joins the caller's paths and platform
 * with the asset and group lists, which are built anew on each call.
 */
#include "lua/builtin_content.hpp"

#include <string>

#include "luabind/runtime_script.hpp"

namespace Core::Lua {

std::vector<FS::BuiltInAsset> BuiltInContent() {
    return {{"Lua", std::string(LuaBind::RuntimeScriptRoot()) + "/" + LuaBind::kRuntimeScriptName,
             std::string(LuaBind::RuntimeScriptText())}};
}

std::vector<std::string> StandardGroups() {
    return {"Lua", "UI", "Sound"};
}

FS::PackOptions GamePackOptions(const std::filesystem::path& source, const std::filesystem::path& out,
                                const std::string& platform) {
    // The values go in by position, so their order matters.
    return {source, out, platform, false, BuiltInContent(), StandardGroups()};
}

}  // namespace Core::Lua
