#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "content/asset_types.hpp"
#include "uipkg/compiler/package_source.hpp"
#include "uipkg/ui_package.hpp"

namespace UIPkgTest {

// Writes a solid RGBA picture as a PNG file.
void WritePng(const std::filesystem::path& file, int width, int height, std::uint32_t rgba);
void WriteText(const std::filesystem::path& file, const std::string& text);

// The package source used by the object tests: folder "Kit" with a red 8x8 "red.png", a 12x12 green
// sliced "frame.png" and package.json `json`.
std::filesystem::path WriteKit(const std::filesystem::path& dir, const std::string& json);

// A resource loader serving the compiled package's atlases as textures; counts its calls.
struct AtlasServer {
    explicit AtlasServer(const UIPkg::CompiledPackage& compiled);
    UIPkg::LoadResource Loader();
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    std::shared_ptr<std::vector<std::shared_ptr<Engine::Texture2D>>> textures;
    std::vector<std::string> names;
};

}  // namespace UIPkgTest
