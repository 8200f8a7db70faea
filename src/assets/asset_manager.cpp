#include "assets/asset_manager.hpp"

#include "assets/path_util.hpp"
#include "content/asset_bundle.hpp"

namespace Core::FS {

AssetManager::AssetManager(std::string pkgName_) : pkgName(std::move(pkgName_)) {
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
        bundle->Unload(true);
        throw;
    }
    bundle->Unload(true);
}

bool AssetManager::CheckValidAssetPath(const std::string& assetPath) const {
    if (!PathUtil::UseAssetBundle() || !manifest) return false;
    return manifest->CheckValidAssetPath(assetPath);
}

std::shared_ptr<AssetObject> AssetManager::Load(const std::string& path, const Engine::AssetTypeDesc& type) {
    if (auto it = assetMap.find(path); it != assetMap.end()) return it->second;
    if (!CheckValidAssetPath(path)) return nullptr;
    return CreatAssetObject(path, type);
}

std::shared_ptr<AssetObject> AssetManager::CreatAssetObject(const std::string& path,
                                                            const Engine::AssetTypeDesc& type) {
    auto object = std::make_shared<AssetObject>(pkgName, path, type);
    assetMap.emplace(path, object);
    return object;
}

}  // namespace Core::FS
