/*
 * Holds a manifest in two separate forms: AddInfo and ToString work on `infos` for the writer,
 * while Read and CheckValidAssetPath work on `assetMap` for the reader. An entry added with
 * AddInfo is therefore not found by CheckValidAssetPath until its text has gone through Read.
 */
#include "assets/asset_manifest.hpp"

#include <algorithm>

#include "content/asset_bundle.hpp"

namespace Core::FS {

AssetManifest::AssetManifest(std::string pkgName) : pkgName(std::move(pkgName)) {}

AssetManifest::AssetManifest(std::string pkgName_, Engine::AssetBundle* bundle)
    : pkgName(std::move(pkgName_)) {
    const std::string fileName = pkgName + "_Manifest.txt";
    if (!bundle) {
        throw ManifestException("Content group \"" + pkgName + "\": no manifest bundle to read \"" +
                                fileName + "\" from");
    }
    std::string error;
    auto text = bundle->LoadAsset<Engine::TextAsset>(fileName, error);
    if (!text) {
        throw ManifestException("Content group \"" + pkgName + "\": bundle " + bundle->Name() +
                                " holds no manifest \"" + fileName + "\" (" + error + ")");
    }
    // Read copies both parts of each line, so nothing points into `text` after this.
    Read(text->Bytes());
}

void AssetManifest::AddInfo(AssetManifestInfo info) {
    infos.push_back(std::move(info));
}

bool AssetManifest::CheckValidAssetPath(const std::string& assetPath) const {
    return assetMap.count(assetPath) != 0;
}

std::string AssetManifest::ToString() const {
    std::string text;
    for (const auto& info : infos)
        text += info.ToString();
    // Each entry ends in a line feed and the last one is dropped. The test matters, as pop_back on
    // an empty string is undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

void AssetManifest::Read(std::string_view text) {
    // Nothing is reserved from the number of line feeds: the text is outside input, and only lines
    // that hold an entry take room.
    std::size_t start = 0;
    // The last line sets `start` to size + 1, which ends the loop: "a|x" has size 3 and leaves 4.
    // An empty text makes one pass and adds nothing.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (auto bar = line.find('|'); bar != std::string_view::npos) {
            std::string_view value = line.substr(bar + 1);
            // Anything after a second bar is ignored: "a.png|x.ab|9" gives "x.ab".
            value = value.substr(0, value.find('|'));
            assetMap.insert_or_assign(std::string(line.substr(0, bar)), std::string(value));
        }
        start = end + 1;
    }
}

}  // namespace Core::FS
