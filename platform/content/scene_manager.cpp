/*
 * Keeps a process-wide table from scene name to bundle entry and builds live scenes from it.
 * RegisterScenes fills the table and ForgetScenes removes one bundle's names. A load has two
 * steps: ReadScene fetches and parses the whole scene, then Build creates it in the runtime and
 * retires the old ones in Single mode. LoadSceneAsync checks the name at once but runs both steps
 * later, from a runtime service.
 */
#include "content/scene_manager.hpp"

#include <map>
#include <vector>

#include "base/log.hpp"
#include "content/asset_bundle.hpp"
#include "engine/node_tree.hpp"
#include "engine/runtime.hpp"

namespace Engine {

namespace {

// `owner` is only compared, never dereferenced, so ForgetScenes can match entries by address even
// when `bundle` can no longer be locked. `entry` is the full name inside the bundle, extension
// included.
struct KnownScene {
    const AssetBundle* owner;
    std::weak_ptr<AssetBundle> bundle;
    std::string entry;
};

// Bundles are process-wide, like the files they map; so is the table of the scenes they make known.
std::map<std::string, KnownScene>& Known() {
    static auto* known = new std::map<std::string, KnownScene>();  // outlives bundles held by statics
    return *known;
}

// Sets `entry` only on success. The returned shared pointer keeps the bundle alive while the
// caller reads from it; an expired or unloaded bundle counts as an unknown name.
std::shared_ptr<AssetBundle> FindBundle(const std::string& name, std::string& entry) {
    auto it = Known().find(name);
    if (it == Known().end()) return nullptr;
    auto bundle = it->second.bundle.lock();
    if (!bundle || bundle->IsUnloaded()) return nullptr;
    entry = it->second.entry;
    return bundle;
}

// Reads and checks the scene before anything changes, so a damaged scene leaves the open ones alone.
bool ReadScene(const std::string& name, std::vector<NodeDesc>& roots) {
    std::string entry;
    auto bundle = FindBundle(name, entry);
    if (!bundle) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no open bundle holds a scene of that name.");
        return false;
    }
    std::string error;
    auto bytes = bundle->ReadEntry(entry, error);
    if (!bytes) {
        Log::Error("Scene '" + name + "' couldn't be loaded. " + error);
        return false;
    }
    try {
        roots = ParseSceneRoots(nlohmann::json::parse(*bytes), true);
    } catch (const std::exception& e) {
        Log::Error("Scene '" + name + "' couldn't be loaded. Bundle " + bundle->Name() + ": " + e.what());
        return false;
    }
    return true;
}

Scene* Build(const std::string& name, const std::vector<NodeDesc>& roots, LoadSceneMode mode) {
    Runtime& runtime = Runtime::Current();
    Scene& scene = runtime.CreateScene(name);
    // Has to be read before the new scene is made active, or an additive load would have nothing
    // to go back to.
    Scene* previous = &runtime.ActiveScene();
    runtime.SetActiveScene(scene);
    if (mode == LoadSceneMode::Single) {
        // The scenes to unload are gathered first, so that UnloadScene does not run while the loop
        // is still walking the runtime's list. The new scene is already active by then.
        std::vector<Scene*> old;
        for (const auto& s : runtime.Scenes()) {
            if (s.get() != &scene && s.get() != &runtime.KeepAcrossLoadsScene()) old.push_back(s.get());
        }
        for (Scene* s : old)
            runtime.UnloadScene(*s);
    }
    // New roots land in the active scene; for an additive load the previous one is restored afterwards.
    struct Restore {
        Runtime& runtime;
        Scene* previous;
        // Being a destructor, this also puts the previous scene back when BuildNodeTree throws.
        ~Restore() {
            if (previous) runtime.SetActiveScene(*previous);
        }
    } restore{runtime, mode == LoadSceneMode::Additive ? previous : nullptr};
    for (const auto& root : roots)
        BuildNodeTree(root, nullptr);
    return &scene;
}

}  // namespace

bool SceneManager::IsSceneKnown(const std::string& name) {
    std::string entry;
    return FindBundle(name, entry) != nullptr;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    std::vector<NodeDesc> roots;
    if (!ReadScene(name, roots)) return nullptr;
    return Build(name, roots, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!IsSceneKnown(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no open bundle holds a scene of that name.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    Runtime& runtime = Runtime::Current();
    // The lambda is made before AddService returns its id, so it captures a shared slot that the
    // assignment below fills in.
    auto id = std::make_shared<Runtime::ServiceId>();
    *id = runtime.AddService([op, name, mode, id, &runtime] {
        // Removing the service on its first run makes the load happen once.
        runtime.RemoveService(*id);
        std::vector<NodeDesc> roots;
        // The name is looked up again here, since the bundle may have been unloaded after the
        // request. A failed read leaves `scene_` null, yet the operation still becomes done.
        if (ReadScene(name, roots)) op->scene_ = Build(name, roots, mode);
        op->done_ = true;
    });
    return op;
}

bool SceneManager::SetActiveScene(const std::string& name) {
    Scene* scene = GetSceneByName(name);
    if (!scene) return false;
    Runtime::Current().SetActiveScene(*scene);
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    Runtime& runtime = Runtime::Current();
    for (const auto& s : runtime.Scenes()) {
        if (s.get() != &runtime.KeepAcrossLoadsScene() && s->Name() == name) return s.get();
    }
    return nullptr;
}

void SceneManager::RegisterScenes(const std::shared_ptr<AssetBundle>& bundle) {
    for (const auto& e : bundle->Entries()) {
        if (e.type != AssetType::Scene) continue;
        // Only the last extension is cut: "levels/a.b.scene" becomes known as "levels/a.b", and a
        // name without a dot is kept whole.
        auto dot = e.name.rfind('.');
        std::string name = dot == std::string::npos ? e.name : e.name.substr(0, dot);
        // For a new name this inserts an empty slot whose weak pointer locks to null, so it falls
        // through to the assignment below.
        auto& slot = Known()[name];
        // An open bundle keeps the name; one that is gone or closed gives it up.
        auto current = slot.bundle.lock();
        if (current && !current->IsUnloaded()) continue;
        slot = {bundle.get(), bundle, e.name};
    }
}

void SceneManager::ForgetScenes(const AssetBundle* bundle) {
    std::erase_if(Known(), [bundle](const auto& kv) { return kv.second.owner == bundle; });
}

}  // namespace Engine
