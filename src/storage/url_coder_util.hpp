#pragma once

#include <string>
#include <string_view>

namespace Core {

struct UrlCoderUtil {
    // Percent-encoding of the UTF-8 bytes: ASCII letters, digits and "-._~" stay, every other byte is
    // "%XX" in upper-case hex (a space is %20, never "+").
    static std::string Encode(std::string_view value);
    // Undoes Encode: "%XX" with two hex digits becomes that byte, anything else is kept as it is ("+"
    // included); the bytes are then read as UTF-8, ill-formed sequences becoming U+FFFD. Never fails.
    static std::string Decode(std::string_view value);
};

}  // namespace Core
