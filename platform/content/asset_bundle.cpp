/*
 * Opens a bundle from a file or memory, parses its entry table and hands out decoded assets from a
 * cache. Both loading functions end in Open, which fills the bundle and then registers its scenes.
 * LoadAsset finds the entry, reads its bytes through ReadEntry, passes them to the loader for the
 * entry's type and keeps the result in the entry's slot. Failures are reported through `error` and
 * an empty result. Unload drops the cache and the file but keeps the name and table, so names can
 * still be listed afterwards.
 */
#include "content/asset_bundle.hpp"

#include "base/profiler.hpp"
#include "content/asset_loaders.hpp"
#include "content/scene_manager.hpp"

namespace Engine {

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string& error) {
    KESTRUNE_PROFILE_SCOPE_FOR("Bundle load", path);
    std::string reason;
    auto file = BundleFile::Open(path, reason);
    if (!file) {
        error = "Bundle " + path + ": cannot open the file: " + reason;
        return nullptr;
    }
    return Open(std::move(*file), path, error);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, const std::string& name,
                                                         std::string& error) {
    return Open(BundleFile::FromBytes(std::move(bytes)), name, error);
}

std::shared_ptr<AssetBundle> AssetBundle::Open(BundleFile file, const std::string& name, std::string& error) {
    std::string reason;
    auto table = ParseBundleTable(file.Bytes(), reason);
    if (!table) {
        error = "Bundle " + name + ": " + reason;
        return nullptr;
    }
    auto bundle = std::make_shared<AssetBundle>(OpenKey{});
    bundle->name_ = name;
    bundle->file_.emplace(std::move(file));
    bundle->table_ = std::move(*table);
    // Four entries need three later slots, as entry 0 has its own. The test also stops size() - 1
    // from wrapping round for an empty table.
    if (bundle->table_.entries.size() > 1) bundle->laterLoaded_.resize(bundle->table_.entries.size() - 1);
    // Comes last, when the name, file and table are all in place.
    SceneManager::RegisterScenes(bundle);
    return bundle;
}

AssetBundle::~AssetBundle() {
    // Also covers a bundle released without Unload, which makes the same call.
    SceneManager::ForgetScenes(this);
}

const BundleEntry* AssetBundle::FindEntry(const std::string& entryName) const {
    for (const auto& e : table_.entries) {
        // The first match wins if names repeat. The pointer refers into table_, which is not
        // changed after Open; LoadAsset derives the slot index from it.
        if (e.name == entryName) return &e;
    }
    return nullptr;
}

bool AssetBundle::Contains(const std::string& assetName) const {
    return FindEntry(assetName) != nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& e : table_.entries)
        names.push_back(e.name);
    return names;
}

std::vector<std::string> AssetBundle::GetAllSceneNames() const {
    std::vector<std::string> names;
    for (const auto& e : table_.entries) {
        if (e.type != AssetType::Scene) continue;
        // Only the last extension goes: "Arena.old.scene" becomes "Arena.old".
        auto dot = e.name.rfind('.');
        names.push_back(dot == std::string::npos ? e.name : e.name.substr(0, dot));
    }
    return names;
}

std::optional<std::string> AssetBundle::ReadEntry(const std::string& entryName, std::string& error) const {
    if (!file_) {
        error = "Bundle " + name_ + ": already unloaded";
        return std::nullopt;
    }
    const BundleEntry* entry = FindEntry(entryName);
    if (!entry) {
        error = "Bundle " + name_ + ": no asset named '" + entryName + "'";
        return std::nullopt;
    }
    std::string reason;
    auto bytes = ReadBundleEntry(file_->Bytes(), *entry, reason);
    if (!bytes) error = "Bundle " + name_ + ": " + reason;
    return bytes;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(const std::string& assetName, const AssetTypeDesc& type,
                                               std::string& error) {
    const BundleEntry* entry = FindEntry(assetName);
    if (!file_ || !entry) {
        // Called for its message only: with no file or no entry it returns before reading any
        // bytes.
        ReadEntry(assetName, error);  // sets the message
        return nullptr;
    }
    if (entry->type == AssetType::Scene) {
        error =
            "Bundle " + name_ + ": '" + assetName + "' is a scene; load it by name through the scene manager";
        return nullptr;
    }
    // A reference to the cache slot itself, so assigning to it below stores the asset.
    auto& slot = Loaded(static_cast<std::size_t>(entry - table_.entries.data()));
    // An object destroyed elsewhere is still held by the slot, so it is decoded again instead of
    // being returned dead.
    if (!slot || slot->IsDestroyed()) {
        auto bytes = ReadEntry(assetName, error);
        if (!bytes) return nullptr;
        try {
            // If the loader throws, the slot is not assigned and a later call tries again.
            slot = AssetLoaders::Get(entry->type)(assetName, std::move(*bytes));
        } catch (const std::exception& e) {
            error = "Bundle " + name_ + ": " + e.what();
            return nullptr;
        }
        if (!slot) {
            error = "Bundle " + name_ + ": the " + AssetTypeName(entry->type) + " loader made nothing of '" +
                    assetName + "'";
            return nullptr;
        }
    }
    // Checked on cached objects too, since each call may ask for a different type. On a mismatch
    // the object stays cached for a caller that asks for the right one.
    if (!type.Accepts(slot.get())) {
        error = "Bundle " + name_ + ": '" + assetName + "' is a " + AssetTypeName(entry->type) + ", not a " +
                SimpleName(*type.info);
        return nullptr;
    }
    return slot;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects) {
        // Destroy runs while the slots still hold the objects; after the resets below they could
        // no longer be reached from here.
        Object::Destroy(firstLoaded_.get());
        for (auto& object : laterLoaded_)
            Object::Destroy(object.get());
    }
    firstLoaded_.reset();
    // Keeps the vector's size, so Loaded still has a slot for each entry.
    laterLoaded_.assign(laterLoaded_.size(), nullptr);
    SceneManager::ForgetScenes(this);
    // From here IsUnloaded is true, and ReadEntry and LoadAsset fail with "already unloaded".
    file_.reset();
}

}  // namespace Engine
