#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/bundle_format.hpp"
#include "engine/object.hpp"
#include "render/image_codec.hpp"

namespace Engine {

// Turns an entry's bytes into the object that a bundle hands out. One loader per asset type; the audio
// and rendering systems replace the defaults with their own (a playable clip, a GPU texture). A loader
// throws std::exception with a short reason when the bytes are unusable. Scenes have no loader: a scene
// is loaded by name through SceneManager.
struct AssetLoaders {
    using Loader = std::function<std::shared_ptr<Object>(const std::string& name, std::string bytes)>;
    static void Set(AssetType type, Loader loader);
    // The loader in use for `type`; empty for scenes.
    static const Loader& Get(AssetType type);
};

// The asset type the content build gives a file, by its extension: .png/.jpg texture, .wav/.ogg audio
// clip (also .flac), .ttf/.otf font, .prefab prefab, .scene scene, anything else text.
AssetType AssetTypeForFile(std::string_view fileName);

}  // namespace Engine
