/*
 * Writes each byte as two hex digits, high half first, into a string sized beforehand.
 */
#include "storage/hex.hpp"

namespace Core::Hex {

std::string Encode(std::string_view bytes, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Unsigned, so that 0xA5 gives the indexes 10 and 5; a negative char would shift to a
        // negative index.
        auto b = static_cast<unsigned char>(bytes[i]);
        out[2 * i] = digits[b >> 4];
        out[2 * i + 1] = digits[b & 0xf];
    }
    return out;
}

}  // namespace Core::Hex
