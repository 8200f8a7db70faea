/*
 * Opens the bundle of one path and loads its asset during construction, then hands it out through
 * Get. A failed load is logged rather than thrown, so callers find out from Get: it throws for
 * node types and gives an empty pointer for most others. Nodes and scenes are made anew on each
 * call, while other assets share `raw`.
 */
#include "assets/asset_object.hpp"

#include "assets/path_util.hpp"
#include "assets/scene_object.hpp"
#include "base/exceptions.hpp"
#include "base/log.hpp"
#include "base/profiler.hpp"
#include "content/asset_bundle.hpp"

namespace Core::FS {

namespace {

std::string LastSegment(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Members are initialised in the order the class declares them. `abName` needs `pkgName` and
// `path`, and `abPath` needs `abName`, so moving those fields would read strings not yet built.
AssetObject::AssetObject(std::string pkgName_, std::string path_, Engine::AssetTypeDesc type_)
    : pkgName(std::move(pkgName_)),
      type(type_),
      path(std::move(path_)),
      abName(PathUtil::GetAssetBundleName(pkgName, path)),
      abPath(PathUtil::GetAssetBundlePath(pkgName, abName)),
      fileName(LastSegment(path)) {
    KESTRUNE_PROFILE_SCOPE_FOR("Asset load", path);
    std::string error;
    // With bundles off nothing is loaded and `error` stays empty, so only the final "Asset is
    // null" line is logged.
    if (PathUtil::UseAssetBundle()) {
        bundle_ = Engine::AssetBundle::LoadFromFile(abPath, error);
        if (bundle_) raw = bundle_->LoadAsset(fileName, type, error);
    }
    if (!raw) {
        // A scene's bundle holds no loadable asset: opening it was the point, so no reason is logged.
        bool sceneOpened = false;
        if (bundle_ && type.Is(typeid(SceneObject))) {
            for (const auto& entry : bundle_->Entries()) {
                sceneOpened |= entry.name == fileName && entry.type == Engine::AssetType::Scene;
            }
        }
        if (!sceneOpened && !error.empty()) Engine::Log::Warning(error);
        Engine::Log::Info("Asset is null path:" + path);
    }
}

std::shared_ptr<Engine::Object> AssetObject::Get() {
    if (type.Is(typeid(Engine::Node))) {
        Engine::Node* node = nullptr;
        // A destroyed object can still be held by `raw`, so the pointer alone is not enough; a
        // destroyed prefab falls through to the exception.
        if (auto* prefab = dynamic_cast<Engine::Prefab*>(raw.get()); prefab && !prefab->IsDestroyed()) {
            node = prefab->Instantiate();
        } else if (auto* original = dynamic_cast<Engine::Node*>(raw.get());
                   original && !original->IsDestroyed()) {
            node = Engine::Node::Instantiate(*original);
        } else {
            throw Engine::ArgumentException("original", "The Object you want to instantiate is null.");
        }
        // shared_from_this needs a node that a shared_ptr already owns, or it throws.
        return std::static_pointer_cast<Engine::Object>(node->shared_from_this());
    }
    // Made from the path alone, whether or not the bundle opened.
    if (type.Is(typeid(SceneObject))) return std::make_shared<SceneObject>(path);
    if (raw && raw->IsDestroyed()) return nullptr;
    return raw;
}

}  // namespace Core::FS
