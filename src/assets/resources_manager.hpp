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
    // The group's manager. A group whose manifest cannot be read throws ManifestException; nothing is
    // kept for it, so a later call tries again.
    AssetManager* Get(const std::string& pkgName);

  protected:
    void OnInitial() override;

  private:
    friend class Singleton<ResourcesManager>;
    ResourcesManager() = default;

    std::unique_ptr<std::map<std::string, std::unique_ptr<AssetManager>>> assetManagerMap;
};

}  // namespace Core::FS
