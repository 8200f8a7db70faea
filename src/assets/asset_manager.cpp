/*
 * Reads a group's manifest once, when constructed, and answers path queries from it afterwards.
 * Load looks in the cache first, then in the manifest, and only then builds an AssetObject;
 * ReadText takes the bytes from the bundle folder and leaves the cache as it was. No lock guards
 * the cache or the folder, so calls on one manager must not overlap.
 */
#include "assets/asset_manager.hpp"

#include "assets/path_util.hpp"
#include "base/profiler.hpp"
#include "content/asset_bundle.hpp"
#include "engine/application.hpp"

namespace Core::FS {

AssetManager::AssetManager(std::string pkgName_) : pkgName(std::move(pkgName_)) {
    // `manifest` stays null then, and CheckValidAssetPath answers false for each path.
    if (!PathUtil::UseAssetBundle()) return;
    const std::string manifestName = pkgName + "_Manifest.txt";
    const std::string bundlePath =
        PathUtil::GetAssetBundlePath(pkgName, PathUtil::GetAssetBundleName(pkgName, manifestName));
    std::string error;
    auto bundle = Engine::AssetBundle::LoadFromFile(bundlePath, error);
    if (!bundle) {
        throw ManifestException("Content group \"" + pkgName + "\": cannot read its manifest. " + error);
    }
    try {
        manifest = std::make_unique<AssetManifest>(pkgName, bundle.get());
    } catch (...) {
        // The bundle is unloaded on the failing path too, before the exception goes on to the
        // caller.
        bundle->Unload(true);
        throw;
    }
    // The manifest has copied its text into strings of its own, so the bundle is no longer needed.
    bundle->Unload(true);
}

bool AssetManager::CheckValidAssetPath(const std::string& assetPath) const {
    if (!PathUtil::UseAssetBundle() || !manifest) return false;
    return manifest->CheckValidAssetPath(assetPath);
}

std::shared_ptr<AssetObject> AssetManager::Load(const std::string& path, const Engine::AssetTypeDesc& type) {
    // A hit returns before the manifest is asked and without looking at `type`.
    if (auto it = assetMap.find(path); it != assetMap.end()) return it->second;
    if (!CheckValidAssetPath(path)) return nullptr;
    return CreatAssetObject(path, type);
}

bool AssetManager::ReadText(const std::string& path, std::vector<std::uint8_t>& bytes) {
    if (!CheckValidAssetPath(path) || assetMap.contains(path)) return false;
    KESTRUNE_PROFILE_SCOPE_FOR("Asset load", path);
    const auto& streaming = Engine::Application::StreamingAssetsPath().native();
    if (!folder_ || folderStreamingPath_ != streaming) {
        folder_.emplace(PathUtil::AssetBundleOutputPath(pkgName));
        folderStreamingPath_ = streaming;
    }
    const auto slash = path.rfind('/');
    // A view into `path`: "Assets/Lua/main.lua" gives "main.lua", and a path without a slash is
    // used whole.
    const std::string_view fileName =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    std::string error;
    return folder_->ReadTextEntry(PathUtil::GetAssetBundleName(pkgName, path), fileName, bytes, error);
}

std::shared_ptr<AssetObject> AssetManager::CreatAssetObject(const std::string& path,
                                                            const Engine::AssetTypeDesc& type) {
    auto object = std::make_shared<AssetObject>(pkgName, path, type);
    // Stored only once the constructor has returned, so one that throws leaves no entry behind.
    assetMap.emplace(path, object);
    return object;
}

}  // namespace Core::FS
