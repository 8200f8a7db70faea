/*
 * Turns PNG and JPEG bytes into RGBA pixels, and RGBA pixels into PNG, through stb. Decoding reads
 * the header first, checks the declared size against the limits and only then decodes the pixels;
 * the file versions add reading or writing around the in-memory ones. Failures show in the return
 * value, with the reason in `error` where a function takes one.
 */
#include "render/image_codec.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

// Decoding through stb_image, PNG and JPEG only (the texture types content may hold); the functions stay
// private to this file so that they never clash with another copy.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "base/file_util.hpp"

namespace Engine {

bool ReadImageSize(std::string_view bytes, int& width, int& height, std::string& error) {
    if (bytes.empty()) {
        error = "no bytes";
        return false;
    }
    // stb takes the length as an int, so a size above INT_MAX would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "too large";
        return false;
    }
    int channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                               &width, &height, &channels)) {
        error = stbi_failure_reason();
        return false;
    }
    return true;
}

std::optional<DecodedImage> DecodeImage(std::string_view bytes, std::string& error, int maxSide) {
    int w = 0, h = 0, channels = 0;
    if (!ReadImageSize(bytes, w, h, error)) return std::nullopt;
    if (w > maxSide || h > maxSide) {
        error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than " +
                std::to_string(maxSide) + " x " + std::to_string(maxSide);
        return std::nullopt;
    }
    // A picture within the side limit can still be too large: 16384 x 16384 is 268,435,456 pixels
    // against a limit of 67,108,864, which 8192 x 8192 just meets. Widening before the
    // multiplication keeps the product from overflowing an int when a caller raises maxSide.
    if (static_cast<std::int64_t>(w) * h > MAX_IMAGE_PIXELS) {
        error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", more than " +
                std::to_string(MAX_IMAGE_PIXELS) + " pixels";
        return std::nullopt;
    }
    // The last argument makes stb deliver four channels whatever the file holds; `channels`
    // receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = stbi_failure_reason();
        return std::nullopt;
    }
    DecodedImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& file, std::string& error) {
    // Larger than any texture a phone can show; a bound keeps a stray file from filling memory.
    constexpr std::uint64_t kMaxImageFileBytes = 256ull << 20;
    auto bytes = ReadRegularFile(file, kMaxImageFileBytes, error);
    if (!bytes) return std::nullopt;
    return DecodeImage(*bytes, error);
}

std::string EncodePng(const std::uint8_t* rgba, int width, int height, int stride) {
    std::string out;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    // A failed encoding may already have appended bytes; clearing them makes an empty string mean
    // failure, which WritePng relies on.
    if (stbi_write_png_to_func(append, &out, width, height, 4, rgba, stride) == 0) out.clear();
    return out;
}

bool WritePng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height, int stride,
              std::string& error) {
    // Encoded before the file is opened, because opening truncates it: a picture that cannot be
    // encoded leaves an existing file as it was.
    std::string png = EncodePng(rgba, width, height, stride);
    if (png.empty()) {
        error = "the picture could not be encoded as PNG";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot be opened for writing: " + std::string(std::strerror(errno));
        return false;
    }
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // Closing flushes what is still buffered, so a write error may show only after it.
    out.close();
    if (!out) {
        error = "cannot be written: " + std::string(std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace Engine
