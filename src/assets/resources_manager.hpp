#pragma once

#include <map>
#include <memory>
#include <string>

#include "assets/asset_manager.hpp"
#include "core/singleton.hpp"

namespace Core::FS {

// One AssetManager per content group, created (and its manifest read) on first request.
class ResourcesManager : public Singleton<ResourcesManager> {
  public:
    // Public, as the singleton base asks; the one shared instance is Instance().
    ResourcesManager() = default;
    // The group's manager. A group whose manifest cannot be read throws ManifestException; nothing is
    // kept for it, so a later call tries again.
    AssetManager* Get(const std::string& pkgName);

  protected:
    void OnInitial() override;

  private:
    friend class Singleton<ResourcesManager>;

    // Made here too, so a manager created with New (not through GetInstance) works.
    std::unique_ptr<std::map<std::string, std::unique_ptr<AssetManager>>> assetManagerMap =
        std::make_unique<std::map<std::string, std::unique_ptr<AssetManager>>>();
};

}  // namespace Core::FS
