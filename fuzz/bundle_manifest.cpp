// Reads arbitrary text as a group manifest, then checks every path it found and writes it back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/asset_manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Core::FS::AssetManifest manifest("Lua");
    manifest.Read(std::string_view(reinterpret_cast<const char*>(data), size));
    Core::FS::AssetManifest writer("Lua");
    for (const auto& [path, abName] : manifest.assetMap) {
        if (!manifest.CheckValidAssetPath(path)) __builtin_trap();
        writer.AddInfo(Core::FS::AssetManifestInfo(path, abName));
    }
    // What was read holds no line feed and no "|" in a path, so it writes and reads back unchanged.
    Core::FS::AssetManifest again("Lua");
    again.Read(writer.ToString());
    if (again.assetMap != manifest.assetMap) __builtin_trap();
    return 0;
}
