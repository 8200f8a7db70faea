// Opens arbitrary bytes as a bundle and reads every entry, each both ways (into a string and into a
// byte buffer, which must agree). Half the inputs are first wrapped into a well-formed bundle (checksums
// right), so that the entry loaders see arbitrary content too.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "content/asset_bundle.hpp"
#include "content/bundle_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        // Entries from the input: a type byte, then text up to a 0xFF separator.
        Engine::BundleWriter writer;
        std::size_t pos = 0;
        for (int i = 0; pos < bytes.size() && i < 8; ++i) {
            const auto type = static_cast<Engine::AssetType>(1 + static_cast<std::uint8_t>(bytes[pos]) % 6);
            const std::size_t end = std::min(bytes.find('\xff', pos + 1), bytes.size());
            writer.Add("e" + std::to_string(i), type, std::string_view(bytes).substr(pos + 1, end - pos - 1),
                       (data[0] & 2) != 0);
            pos = end + 1;
        }
        bytes = writer.Finish();
        if (data[0] & 4) bytes[bytes.size() / 2] ^= static_cast<char>(data[0]);
    }
    std::string error;
    const std::string file = bytes;
    const std::span<const std::uint8_t> fileBytes(reinterpret_cast<const std::uint8_t*>(file.data()),
                                                  file.size());
    auto bundle = Engine::AssetBundle::LoadFromMemory(std::move(bytes), "fuzz.ab", error);
    if (!bundle) return 0;
    std::vector<std::uint8_t> buffer(3, 0x5a);  // stale bytes that must not survive a read
    for (const auto& entry : bundle->Entries()) {
        const auto text = Engine::ReadBundleEntry(fileBytes, entry, error);
        const bool read = Engine::ReadBundleEntry(fileBytes, entry, buffer, error);
        if (read != text.has_value() || (read && std::string(buffer.begin(), buffer.end()) != *text))
            __builtin_trap();
        bundle->ReadEntry(entry.name, error);
        // Image decoding belongs to stb_image; everything else is loaded through our own loaders.
        if (entry.type != Engine::AssetType::Texture)
            bundle->LoadAsset(entry.name, Engine::TypeOf<Engine::Object>(), error);
    }
    bundle->Unload(true);
    return 0;
}
