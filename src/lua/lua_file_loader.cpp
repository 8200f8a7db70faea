#include "lua/lua_file_loader.hpp"

#include <fmt/format.h>

#include "assets/asset_manager.hpp"
#include "assets/path_util.hpp"
#include "assets/resources_manager.hpp"
#include "base/log.hpp"
#include "content/asset_types.hpp"

namespace Core::Lua {

LuaFileLoader::LuaFileLoader(const std::vector<std::string>& luaPaths)
    : _luaPaths(luaPaths),
      assetManager(FS::ResourcesManager::Instance()->Get("Lua")),
      record_(FS::PackRecord::Load(PathUtil::AssetBundleOutputPath())) {}

bool LuaFileLoader::TrustsBytecode(const std::string& fileName,
                                   const std::vector<std::uint8_t>& bytes) const {
    if (!record_.bytecode) return false;
    std::string name = fileName;
    if (!name.ends_with(LUA_SUFFIX)) name += LUA_SUFFIX;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (const auto& root : _luaPaths) {
        if (record_.Trusts(root + "/" + name, view)) return true;
    }
    return false;
}

std::vector<std::uint8_t> LuaFileLoader::ReadFile(const std::string& fileName) {
    std::string name = fileName;
    if (!name.ends_with(LUA_SUFFIX)) name += LUA_SUFFIX;
    std::vector<std::uint8_t> bytes;
    for (const auto& root : _luaPaths) {
        const std::string path = root + "/" + name;
        // Read straight from the bundle: the state keeps what the script made, so no copy of its text is
        // kept as an asset object. A bundle that cannot be read so is loaded as an object, which says
        // what was wrong; a listed script whose bundle is missing or broken falls through to the next root.
        if (assetManager->ReadText(path, bytes)) return bytes;
        if (assetManager->CheckValidAssetPath(path) && LoadAsset(path, bytes)) return bytes;
    }
    Engine::Log::Warning(fmt::format("Load lua file is null:{0}", name));
    return {};
}

bool LuaFileLoader::LoadAsset(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    auto object = assetManager->Load(path);
    if (!object) return false;
    auto text = object->Get<Engine::TextAsset>();
    if (!text) return false;
    // Raw bytes: scripts are neither decoded nor decrypted here.
    const auto& raw = text->Bytes();
    bytes.assign(raw.begin(), raw.end());
    return true;
}

}  // namespace Core::Lua
