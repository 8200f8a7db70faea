#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Core::Utf8 {

// The UTF-8 form of one code point; surrogates and values past U+10FFFF become U+FFFD.
void Append(std::string& out, std::uint32_t codePoint);

// The bytes as UTF-8 text: every ill-formed sequence (each maximal invalid subpart) becomes U+FFFD.
std::string Sanitize(std::string_view bytes);

// Bytes to UTF-8 text the way a text reader does it: a leading byte-order mark selects UTF-8, UTF-16
// or UTF-32 (either byte order) and is dropped; without one the bytes are UTF-8. Invalid input
// becomes U+FFFD.
std::string DecodeWithByteOrderMark(std::string_view bytes);

}  // namespace Core::Utf8
