/*
 * Hands out asset managers by group name from a map that owns them, so callers get a plain pointer
 * and must not delete it.
 */
#include "assets/resources_manager.hpp"

namespace Core::FS {

void ResourcesManager::OnInitial() {
    assetManagerMap = std::make_unique<std::map<std::string, std::unique_ptr<AssetManager>>>();
}

AssetManager* ResourcesManager::Get(const std::string& pkgName) {
    auto it = assetManagerMap->find(pkgName);
    if (it == assetManagerMap->end()) {
        // The manager is constructed before emplace runs, so a throwing constructor leaves no
        // entry behind.
        it = assetManagerMap->emplace(pkgName, std::make_unique<AssetManager>(pkgName)).first;
    }
    return it->second.get();
}

}  // namespace Core::FS
