#pragma once

#include <memory>
#include <string>

namespace Engine {

class AssetBundle;
class Scene;

enum class LoadSceneMode { Single, Additive };

// A scene load started with LoadSceneAsync; it completes in the engine-services phase of a later frame.
class AsyncOperation {
  public:
    bool IsDone() const noexcept { return done_; }
    float Progress() const noexcept { return done_ ? 1.0f : 0.0f; }
    // The loaded scene once done; nullptr when the load failed (the reason is logged).
    Scene* GetScene() const noexcept { return scene_; }

  private:
    friend struct SceneManager;
    bool done_ = false;
    Scene* scene_ = nullptr;
};

// Scenes by name. A scene becomes known when a bundle holding it is opened, and is forgotten when that
// bundle is unloaded. Single mode replaces every open scene but the keep-across-loads one and makes the
// new scene active; additive mode adds it beside the others. Main thread only.
struct SceneManager {
    static bool IsSceneKnown(const std::string& name);
    // The new scene, or nullptr with an error line logged (unknown name, damaged scene data).
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // nullptr with an error line logged when the name is unknown.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Makes the loaded scene with this name active; false when none is loaded.
    static bool SetActiveScene(const std::string& name);
    // The first loaded scene with this name, or nullptr.
    static Scene* GetSceneByName(const std::string& name);

    // Used by AssetBundle as it opens and closes.
    static void RegisterScenes(const std::shared_ptr<AssetBundle>& bundle);
    static void ForgetScenes(const AssetBundle* bundle);
};

}  // namespace Engine
