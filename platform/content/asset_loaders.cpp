/*
 * Keeps one process-wide table of loaders, indexed by asset type, that turn an entry's bytes into
 * an object. Set and Get both go through Table, which fills in the defaults on its first use, so a
 * replacement is not overwritten by them later. AssetTypeForFile stands apart and sorts file names
 * into types by extension.
 */
#include "content/asset_loaders.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "content/asset_types.hpp"

namespace Engine {

namespace {

// Library exceptions become std::runtime_error with a short prefix, the form of failure a loader
// is expected to give.
nlohmann::json ParseJson(const std::string& bytes) {
    try {
        return nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("malformed JSON: ") + e.what());
    }
}

std::array<AssetLoaders::Loader, 7>& Table() {
    // Slots follow the numeric values of AssetType. The one for Scene stays empty, as Set refuses
    // that type too.
    static std::array<AssetLoaders::Loader, 7> table = [] {
        std::array<AssetLoaders::Loader, 7> t;
        t[static_cast<int>(AssetType::Text)] = [](const std::string& name, std::string bytes) {
            return std::make_shared<TextAsset>(name, std::move(bytes));
        };
        t[static_cast<int>(AssetType::Texture)] = [](const std::string& name, std::string bytes) {
            std::string error;
            auto image = DecodeImage(bytes, error);
            if (!image) throw std::runtime_error("texture '" + name + "' does not decode: " + error);
            return std::make_shared<Texture2D>(name, image->width, image->height, std::move(image->rgba));
        };
        t[static_cast<int>(AssetType::AudioClip)] = [](const std::string& name, std::string bytes) {
            return std::make_shared<AudioData>(name, std::move(bytes));
        };
        t[static_cast<int>(AssetType::Font)] = [](const std::string& name, std::string bytes) {
            return std::make_shared<Font>(name, std::move(bytes));
        };
        t[static_cast<int>(AssetType::Prefab)] = [](const std::string& name, std::string bytes) {
            return std::make_shared<Prefab>(name, ParseNodeTree(ParseJson(bytes), true));
        };
        return t;
    }();
    return table;
}

}  // namespace

void AssetLoaders::Set(AssetType type, Loader loader) {
    if (type == AssetType::Scene) throw std::invalid_argument("scenes are loaded through SceneManager");
    // The slot itself is assigned, so a reference obtained earlier from Get sees the new loader.
    Table().at(static_cast<int>(type)) = std::move(loader);
}

const AssetLoaders::Loader& AssetLoaders::Get(AssetType type) {
    return Table().at(static_cast<int>(type));
}

AssetType AssetTypeForFile(std::string_view fileName) {
    // The last dot decides: "a.b.PNG" gives "png", a texture. Without a dot `ext` stays empty and
    // the result is Text.
    const auto dot = fileName.rfind('.');
    std::string ext;
    if (dot != std::string_view::npos) {
        for (char c : fileName.substr(dot + 1))
            ext.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (ext == "png" || ext == "jpg" || ext == "jpeg") return AssetType::Texture;
    if (ext == "wav" || ext == "ogg" || ext == "flac") return AssetType::AudioClip;
    if (ext == "ttf" || ext == "otf") return AssetType::Font;
    if (ext == "prefab") return AssetType::Prefab;
    if (ext == "scene") return AssetType::Scene;
    return AssetType::Text;
}

}  // namespace Engine
