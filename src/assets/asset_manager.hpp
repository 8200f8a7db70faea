#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "assets/asset_manifest.hpp"
#include "assets/asset_object.hpp"
#include "content/asset_types.hpp"

namespace Core::FS {

// Serves one content group: answers which asset paths it holds (its manifest) and loads assets by
// path, one bundle per asset, caching every object (failed ones too) for the life of the process.
class AssetManager {
  public:
    // Reads the group's manifest bundle; throws ManifestException naming the group and the file when
    // it is missing or holds no manifest.
    explicit AssetManager(std::string pkgName);

    bool CheckValidAssetPath(const std::string& assetPath) const;
    // The cached object for `path` (whatever type it was loaded with); else a new one when the path is
    // listed; else empty.
    std::shared_ptr<AssetObject> Load(const std::string& path, const Engine::AssetTypeDesc& type);
    std::shared_ptr<AssetObject> Load(const std::string& path) {
        return Load(path, Engine::TypeOf<Engine::Object>());
    }
    template <typename T>
    std::shared_ptr<AssetObject> Load(const std::string& path) {
        return Load(path, Engine::TypeOf<T>());
    }

    const std::string& PkgName() const noexcept { return pkgName; }

  private:
    std::shared_ptr<AssetObject> CreatAssetObject(const std::string& path, const Engine::AssetTypeDesc& type);

    std::string pkgName;
    std::unordered_map<std::string, std::shared_ptr<AssetObject>> assetMap;
    std::unique_ptr<AssetManifest> manifest;  // empty when asset bundles are not in use
};

}  // namespace Core::FS
