#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/asset_manifest.hpp"
#include "assets/asset_object.hpp"
#include "content/asset_types.hpp"
#include "content/bundle_folder.hpp"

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

    // The bytes of the listed text asset at `path`, read straight from its bundle into `bytes`, with no
    // object made or kept for it: for scripts, which their Lua state keeps once they ran. False, with
    // nothing logged, when an object is already cached for the path or the bundle cannot be read this
    // way; the caller then loads the object, which reports what was wrong and is cached as usual.
    bool ReadText(const std::string& path, std::vector<std::uint8_t>& bytes);

    const std::string& PkgName() const noexcept { return pkgName; }

  private:
    std::shared_ptr<AssetObject> CreatAssetObject(const std::string& path, const Engine::AssetTypeDesc& type);

    std::string pkgName;
    std::unordered_map<std::string, std::shared_ptr<AssetObject>> assetMap;
    std::unique_ptr<AssetManifest> manifest;  // empty when asset bundles are not in use
    // The group's bundle folder, for ReadText; made again when the streaming assets folder changes.
    std::optional<Engine::BundleFolder> folder_;
    std::string folderStreamingPath_;
};

}  // namespace Core::FS
