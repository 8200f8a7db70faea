/*
 * Builds the inputs of the content tests: bundles from a list of entries, files on disk, small PNG
 * pictures and forged bundles. The two setters patch little-endian fields in a finished bundle and
 * then redo the checksums from the inside out. They do not check offsets, so the bundle must be
 * long enough for the field.
 */
#include "bundle_test_util.hpp"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "render/image_codec.hpp"

namespace BundleTest {

std::string MakeBundle(const std::vector<Entry>& entries) {
    Engine::BundleWriter writer;
    for (const auto& e : entries)
        writer.Add(e.name, e.type, e.data, e.compress);
    return writer.Finish();
}

// The stream closes on return, so the file can be opened right after the call.
void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string MakePng(int width, int height) {
    // The cast comes first so that the product is computed in size_t and not in int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // Keeps the low 8 bits: column 256 has the value 0 again.
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
            p[3] = 255;
        }
    }
    std::string out = Engine::EncodePng(pixels.data(), width, height, width * 4);
    if (out.empty()) throw std::runtime_error("the test picture could not be encoded");
    return out;
}

void SetHeaderField(std::string& bundle, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bundle[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    // Covers bytes 0 to 27, with the result in 28 to 31, so it must follow the write above.
    // Version 2 at offset 8 is stored as 02 00 00 00.
    const auto crc = Engine::Crc32({reinterpret_cast<const std::uint8_t*>(bundle.data()), 28});
    for (int i = 0; i < 4; ++i)
        bundle[28 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

void SetFirstEntryField(std::string& bundle, std::size_t offset, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        bundle[Engine::BundleFormat::kHeaderSize + offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    // The table's length is read from the header at 16, high byte first: 25 00 00 ... gives 37.
    std::uint64_t tableSize = 0;
    for (int i = 7; i >= 0; --i)
        tableSize = (tableSize << 8) | static_cast<std::uint8_t>(bundle[16 + i]);
    const auto crc = Engine::Crc32(
        {reinterpret_cast<const std::uint8_t*>(bundle.data()) + Engine::BundleFormat::kHeaderSize,
         tableSize});
    // The table checksum sits at 24, inside the range of the header checksum, so it has to be
    // written before that one is redone.
    SetHeaderField(bundle, 24, crc);
}

}  // namespace BundleTest
