/*
 * Supplies the engine tests with bundles, files on disk and pictures, using SDL_image to encode
 * the PNG. Bundles come from BundleWriter; the two setters then alter a finished one in place and
 * bring its checksums up to date, so that a forged value is not rejected as mere damage. Failures
 * in the picture code are thrown as exceptions, which end the test that asked for it.
 */
#include "bundle_test_util.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <stdexcept>

namespace BundleTest {

std::string MakeBundle(const std::vector<Entry>& entries) {
    Engine::BundleWriter writer;
    for (const auto& e : entries)
        writer.Add(e.name, e.type, e.data, e.compress);
    return writer.Finish();
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string MakePng(int width, int height) {
    // RGBA32 means the bytes lie as R, G, B, A in memory on either byte order, which the writes by
    // index below rely on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < height; ++y) {
        // Steps by the pitch, since a surface row may be longer than width * 4.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < width; ++x) {
            row[x * 4 + 0] = static_cast<std::uint8_t>(x);
            row[x * 4 + 1] = static_cast<std::uint8_t>(y);
            row[x * 4 + 2] = 7;
            row[x * 4 + 3] = 255;
        }
    }
    // A fixed buffer: the encoded picture has to fit in 64 KiB.
    std::string out(64 * 1024, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The 0 keeps the stream open, because its position afterwards is the length of the PNG and is
    // needed to trim the buffer.
    if (IMG_SavePNG_RW(s, rw, 0) != 0) throw std::runtime_error(IMG_GetError());
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

void SetHeaderField(std::string& bundle, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bundle[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    // Seals the first 28 bytes, including the field just written.
    const auto crc = Engine::Crc32({reinterpret_cast<const std::uint8_t*>(bundle.data()), 28});
    for (int i = 0; i < 4; ++i)
        bundle[28 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

void SetFirstEntryField(std::string& bundle, std::size_t offset, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        bundle[Engine::BundleFormat::kHeaderSize + offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    std::uint64_t tableSize = 0;
    for (int i = 7; i >= 0; --i)
        tableSize = (tableSize << 8) | static_cast<std::uint8_t>(bundle[16 + i]);
    // Runs over the patched table, so the field must already be in place.
    const auto crc = Engine::Crc32(
        {reinterpret_cast<const std::uint8_t*>(bundle.data()) + Engine::BundleFormat::kHeaderSize,
         tableSize});
    SetHeaderField(bundle, 24, crc);
}

}  // namespace BundleTest
