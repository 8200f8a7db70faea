#pragma once

#include <string>

namespace Core::FS {

// One manifest line: an asset path and the file name of the bundle that holds it.
class AssetManifestInfo {
  public:
    AssetManifestInfo(std::string assetPath, std::string abName)
        : assetPath(std::move(assetPath)), abName(std::move(abName)) {}

    // assetPath + "|" + abName + "\n".
    std::string ToString() const { return assetPath + "|" + abName + "\n"; }

    const std::string assetPath;
    const std::string abName;
};

}  // namespace Core::FS
