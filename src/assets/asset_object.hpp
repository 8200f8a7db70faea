#pragma once

#include <memory>
#include <string>

#include "content/asset_types.hpp"

namespace Engine {
class AssetBundle;
}

namespace Core::FS {

// One loaded asset of a content group: its own bundle is opened once and kept open for the process.
class AssetObject {
  public:
    // Fills the fields and loads the asset; a failed load leaves `raw` empty and logs
    // "Asset is null path:" with the path, after a line saying what was wrong with which file.
    AssetObject(std::string pkgName, std::string path, Engine::AssetTypeDesc type);

    // The asset as a T, or empty. For the scene-node type every call makes a new node tree; for
    // SceneObject, a new SceneObject for the path.
    template <typename T>
    std::shared_ptr<T> Get() {
        return std::dynamic_pointer_cast<T>(Get());
    }

    const std::string pkgName;
    const Engine::AssetTypeDesc type;
    const std::string path;
    const std::string abName;
    const std::string abPath;
    const std::string fileName;
    std::shared_ptr<Engine::Object> raw;

  private:
    std::shared_ptr<Engine::Object> Get();

    std::shared_ptr<Engine::AssetBundle> bundle_;
};

}  // namespace Core::FS
