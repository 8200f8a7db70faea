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

// The largest picture a texture may be: wider or higher than MAX_TEXTURE_SIZE, or more than
// MAX_IMAGE_PIXELS in all (256 MiB of RGBA), is refused from its header, before anything is decoded.
inline constexpr int MAX_TEXTURE_SIZE = 16384;
inline constexpr std::int64_t MAX_IMAGE_PIXELS = std::int64_t{64} << 20;

// The width and height a PNG or JPEG header declares; false, with `error` set, when the bytes hold no
// readable header of those kinds.
bool ReadImageSize(std::string_view bytes, int& width, int& height, std::string& error);

// PNG or JPEG bytes to RGBA, 4 bytes a pixel, rows top to bottom; nothing, with `error` set to what was
// wrong, when the bytes are no image of those kinds or declare a picture wider or higher than `maxSide`
// or larger than MAX_IMAGE_PIXELS (checked before decoding).
std::optional<DecodedImage> DecodeImage(std::string_view bytes, std::string& error,
                                        int maxSide = MAX_TEXTURE_SIZE);
// The same for a file; `error` also says when the file cannot be read.
std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& file, std::string& error);

// RGBA pixels (`stride` bytes a row) encoded as PNG; empty when the encoder fails.
std::string EncodePng(const std::uint8_t* rgba, int width, int height, int stride);
// Writes them to `file`; false, with `error` set, when that fails.
bool WritePng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height, int stride,
              std::string& error);

}  // namespace Engine
