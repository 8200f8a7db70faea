#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/asset_manifest_info.hpp"

namespace Engine {
class AssetBundle;
}

namespace Core::FS {

// A content group's manifest could not be read; the message names the group and the file.
class ManifestException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The list of asset paths of a content group. Text form: one "assetPath|abName" line per asset,
// separated by single line feeds, nothing after the last line.
class AssetManifest {
  public:
    // Writer side: an empty list of entries.
    explicit AssetManifest(std::string pkgName);
    // Reader side: the text asset pkgName + "_Manifest.txt" of `bundle`, parsed. Throws ManifestException
    // when the bundle is empty or holds no such text.
    AssetManifest(std::string pkgName, Engine::AssetBundle* bundle);

    void AddInfo(AssetManifestInfo info);
    // True when the manifest lists exactly this path (case-sensitive).
    bool CheckValidAssetPath(const std::string& assetPath) const;
    // The manifest text of `infos`.
    std::string ToString() const;
    // Adds the lines of a manifest text to `assetMap`; a later line for the same path wins. Lines with
    // no "|" (a stray blank line) are skipped.
    void Read(std::string_view text);

    std::vector<AssetManifestInfo> infos;
    std::unordered_map<std::string, std::string> assetMap;
    std::string pkgName;
};

}  // namespace Core::FS
