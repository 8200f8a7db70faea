#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// PNG or JPEG bytes to RGBA, 4 bytes a pixel, rows top to bottom; nothing, with `error` set to what was
// wrong, when the bytes are no image of those kinds.
std::optional<DecodedImage> DecodeImage(std::string_view bytes, std::string& error);
// The same for a file; `error` also says when the file cannot be read.
std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& file, std::string& error);

// RGBA pixels (`stride` bytes a row) encoded as PNG; empty when the encoder fails.
std::string EncodePng(const std::uint8_t* rgba, int width, int height, int stride);
// Writes them to `file`; false, with `error` set, when that fails.
bool WritePng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height, int stride,
              std::string& error);

}  // namespace Engine
