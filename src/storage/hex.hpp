#pragma once

#include <string>
#include <string_view>

namespace Core::Hex {

// Two hex digits per byte, in byte order, no separators.
std::string Encode(std::string_view bytes, bool upperCase);

// The value of one hex digit (either case), or -1.
inline int DigitValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace Core::Hex
