/*
 * Builds small package folders on disk and serves compiled atlases back from memory. WriteKit uses
 * the PNG and text writers to lay out a source folder, and AtlasServer turns the atlases of a
 * compiled package into textures that its loader finds by file name. The loader shares the
 * textures and the call counter with the server, so a test can still read the count after handing
 * the loader away.
 */
#include "uipkg_test_util.hpp"

#include <fstream>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace UIPkgTest {

void WritePng(const std::filesystem::path& file, int width, int height, std::uint32_t rgba) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // The highest byte is red and the lowest alpha: 0x00FF00FF gives 0, 255, 0, 255, an opaque
        // green.
        pixels[i] = rgba >> 24;
        pixels[i + 1] = (rgba >> 16) & 0xFF;
        pixels[i + 2] = (rgba >> 8) & 0xFF;
        pixels[i + 3] = rgba & 0xFF;
    }
    std::filesystem::create_directories(file.parent_path());
    stbi_write_png(file.c_str(), width, height, 4, pixels.data(), width * 4);
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::filesystem::path WriteKit(const std::filesystem::path& dir, const std::string& json) {
    const auto folder = dir / "Kit";
    WritePng(folder / "red.png", 8, 8, 0xFF0000FF);
    WritePng(folder / "frame.png", 12, 12, 0x00FF00FF);
    WriteText(folder / "package.json", json);
    return folder;
}

AtlasServer::AtlasServer(const UIPkg::CompiledPackage& compiled)
    : textures(std::make_shared<std::vector<std::shared_ptr<Engine::Texture2D>>>()) {
    for (const auto& a : compiled.atlases) {
        textures->push_back(std::make_shared<Engine::Texture2D>(a.fileName, a.width, a.height, a.rgba));
        names.push_back(a.fileName);
    }
}

UIPkg::LoadResource AtlasServer::Loader() {
    auto textures = this->textures;
    auto names = this->names;
    auto calls = this->calls;
    // Captures the local copies and not `this`, so the loader stays usable after the AtlasServer
    // is gone. A call for an unknown name returns null but is still counted.
    return [=](const std::string& name, const std::string& ext, UIPkg::ResourceType,
               UIPkg::DestroyMethod& method) -> std::shared_ptr<Engine::Object> {
        ++*calls;
        method = UIPkg::DestroyMethod::Custom;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name + ext) return (*textures)[i];
        }
        return nullptr;
    };
}

}  // namespace UIPkgTest
