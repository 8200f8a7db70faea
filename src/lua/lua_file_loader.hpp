#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/pack_record.hpp"
#include "luabind/script_loader.hpp"

namespace Core::FS {
class AssetManager;
}

namespace Core::Lua {

// The host's only source of Lua source text: scripts are assets of the "Lua" content group, looked up
// under each script root in order. Creating one makes it the binding layer's script source.
class LuaFileLoader : public LuaBind::ScriptLoader {
  public:
    static constexpr const char* LUA_SUFFIX = ".lua";

    // Fetches (creating it on first use) the "Lua" content group; a group without a readable manifest
    // throws ManifestException.
    explicit LuaFileLoader(const std::vector<std::string>& luaPaths);

    // The script's bytes from the first root that has it; empty (and a warning) when none has.
    std::vector<std::uint8_t> ReadFile(const std::string& fileName) override;
    // True for the scripts the content's own build compiled to bytecode, as its record lists them.
    bool TrustsBytecode(const std::string& fileName, const std::vector<std::uint8_t>& bytes) const override;

  private:
    bool LoadAsset(const std::string& path, std::vector<std::uint8_t>& bytes);

    std::vector<std::string> _luaPaths;
    FS::AssetManager* assetManager = nullptr;
    FS::PackRecord record_;
};

}  // namespace Core::Lua
