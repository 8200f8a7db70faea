#pragma once

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "core/component_singleton.hpp"
#include "uipkg/ui_package.hpp"
#include "uipkg/ui_widgets.hpp"

namespace Core::FS {
class AssetManager;
}

namespace Core::UIPackage {

// A package whose description cannot be had; the message names the package and the asset path.
class UIPackageException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Feeds the UI package system from the "UI" content group: package descriptions on first use, their
// atlas textures, fonts, and the objects the scripts create. Main thread only.
class UIPackageManager : public ComponentSingleton<UIPackageManager> {
  public:
    // Adds the package once. A missing or unreadable description throws (naming the package); the
    // name is not recorded then, so a later call tries again.
    void LoadPackage(const std::string& pkgName);
    // LoadPackage, then the package's component; nullptr when it has no such component.
    UIPkg::UIObject* CreateObject(const std::string& pkgName, const std::string& compName);
    // Makes the font asset at `fontPath` available under its file name without folder and extension.
    void RegisterFont(const std::string& fontPath);

    const std::string& UiPath() const noexcept { return uiPath; }
    bool IsLoaded(const std::string& pkgName) const { return allSet.count(pkgName) != 0; }
    // How many descriptions were read (each package once).
    int DescriptionsRead() const noexcept { return descriptionsRead; }

  protected:
    void OnInitial() override;
    void OnDispose() override;

  private:
    std::shared_ptr<Engine::Object> LoadResources(const std::string& fileName, const std::string& extension,
                                                  UIPkg::ResourceType type,
                                                  UIPkg::DestroyMethod& destroyMethod);
    static void UnloadTexture(Engine::Texture2D* texture);

    std::string uiPath;
    std::set<std::string> allSet;
    FS::AssetManager* assetManager = nullptr;
    int descriptionsRead = 0;
};

// The loader class of every package loader: a source that is not a package resource is an asset path
// of the "UI" content group.
class UIPackageLoader : public UIPkg::UILoader {
  protected:
    void LoadExternal() override;

  private:
    void OnLoadTextureComplete(const std::shared_ptr<Engine::Object>& asset, const std::string& path);

    FS::AssetManager* assetManager = nullptr;
};

}  // namespace Core::UIPackage
