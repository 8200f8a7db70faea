/*
 * Represents a scene by its asset path and passes load requests to the engine's scene manager
 * under the short name derived from it.
 */
#include "assets/scene_object.hpp"

#include "content/scene_manager.hpp"

namespace Core::FS {

namespace {

// "Scenes/Main.unity" gives "Main"; only the last extension goes.
std::string SceneNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

Engine::LoadSceneMode Mode(bool single) {
    return single ? Engine::LoadSceneMode::Single : Engine::LoadSceneMode::Additive;
}

}  // namespace

// The base is initialised before `path_` is moved from, and sceneName reads the member `path`,
// which must stay declared before it.
SceneObject::SceneObject(std::string path_)
    : Object(SceneNameOf(path_)), path(std::move(path_)), sceneName(SceneNameOf(path)) {}

void SceneObject::Load(bool single) {
    Engine::SceneManager::LoadScene(sceneName, Mode(single));
}

void SceneObject::LoadAsync(bool single) {
    Engine::SceneManager::LoadSceneAsync(sceneName, Mode(single));
}

}  // namespace Core::FS
