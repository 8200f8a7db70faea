#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Core::FS {

// One file the content build makes from a UI package source.
struct BuiltUIAsset {
    std::string assetPath;  // "Assets/MainGame/RawResources/UIPanels/Login_fui.bytes"
    std::string bytes;
};

// The description "<Name>_fui.bytes" and atlases "<Name>_atlas<N>.png" of the UI package source in
// `folder` (a folder holding package.json, named after the package), as assets of the folder that
// holds it. Asset paths are relative to `source`. Throws PackException naming the file and position.
std::vector<BuiltUIAsset> BuildUIPackageSource(const std::filesystem::path& folder,
                                               const std::filesystem::path& source);

// True when `folder` is a UI package source.
bool IsUIPackageSource(const std::filesystem::path& folder);

}  // namespace Core::FS
