#pragma once

#include <cstdint>
#include <string>

namespace TestSupport {

// The start of an 8-bit grey PNG that declares `width` x `height` and holds no pixels: enough for a
// reader that looks at the header first, and a bomb for one that decodes first.
inline std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    be32(13);
    png += "IHDR";
    be32(width);
    be32(height);
    png += std::string("\x08\x00\x00\x00\x00", 5);  // depth 8, grey, deflate, no filter, no interlace
    be32(0);                                        // the CRC, which readers skip
    return png;
}

}  // namespace TestSupport
