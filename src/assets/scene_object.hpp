#pragma once

#include <string>

#include "engine/object.hpp"

namespace Core::FS {

// A scene that an opened bundle made known; loads it by name.
class SceneObject : public Engine::Object {
  public:
    explicit SceneObject(std::string path);

    // Loads the scene at once: `single` replaces the open scenes, otherwise it is added to them.
    void Load(bool single);
    // The same, started now and finished in a later frame; nothing reports the end.
    void LoadAsync(bool single);

    std::string path;
    // The last segment of `path` without its extension.
    const std::string sceneName;

  protected:
    void DestroyNow() override { MarkDestroyed(); }
};

}  // namespace Core::FS
