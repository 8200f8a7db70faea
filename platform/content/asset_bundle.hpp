#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/asset_types.hpp"
#include "content/bundle_file.hpp"
#include "content/bundle_format.hpp"

namespace Engine {

// An opened bundle file: a verified entry table over the mapped bytes. Assets are decoded on first load
// and cached; the bundle owns them, so unloading it with its objects destroys them (handles go empty).
// Opening a bundle that holds scenes makes them known to SceneManager by name. Main thread only.
class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
  public:
    // Nothing, with `error` naming the file and what was wrong (missing, truncated, corrupted, wrong
    // version, not a bundle), when the file cannot serve as a bundle.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string& error);
    // The same over bytes in memory; `name` stands for the file in messages.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, const std::string& name,
                                                       std::string& error);
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // The file path (or the name given), for messages.
    const std::string& Name() const noexcept { return name_; }
    bool Contains(const std::string& assetName) const;
    // Entry names in file order.
    std::vector<std::string> GetAllAssetNames() const;
    // Names of the scenes this bundle holds (entry names without their extension).
    std::vector<std::string> GetAllSceneNames() const;
    const std::vector<BundleEntry>& Entries() const noexcept { return table_.entries; }

    // The asset named `assetName` if it is a `type`; nothing, with `error` set, when there is no such
    // entry, it is of another type, it is a scene, or its bytes are damaged.
    std::shared_ptr<Object> LoadAsset(const std::string& assetName, const AssetTypeDesc& type,
                                      std::string& error);
    template <typename T>
    std::shared_ptr<T> LoadAsset(const std::string& assetName, std::string& error) {
        return std::static_pointer_cast<T>(LoadAsset(assetName, TypeOf<T>(), error));
    }
    // An entry's original bytes (checksum verified, decompressed).
    std::optional<std::string> ReadEntry(const std::string& entryName, std::string& error) const;

    // Closes the file and forgets its scenes; with `unloadAllLoadedObjects`, also destroys every asset
    // loaded from it.
    void Unload(bool unloadAllLoadedObjects);
    bool IsUnloaded() const noexcept { return !file_.has_value(); }

  private:
    // Lets Open build the bundle with one allocation (make_shared) while nothing else can construct one.
    struct OpenKey {
        explicit OpenKey() = default;
    };

  public:
    explicit AssetBundle(OpenKey) {}

  private:
    static std::shared_ptr<AssetBundle> Open(BundleFile file, const std::string& name, std::string& error);
    const BundleEntry* FindEntry(const std::string& entryName) const;
    // The cached object of entry `index`.
    std::shared_ptr<Object>& Loaded(std::size_t index) {
        return index == 0 ? firstLoaded_ : laterLoaded_[index - 1];
    }

    std::string name_;
    std::optional<BundleFile> file_;
    BundleTable table_;
    // Cached objects by entry index. An asset bundle holds one entry, so the first slot is inline and
    // the vector is only filled for larger bundles.
    std::shared_ptr<Object> firstLoaded_;
    std::vector<std::shared_ptr<Object>> laterLoaded_;
};

}  // namespace Engine
