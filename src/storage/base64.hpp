#pragma once

#include <string>
#include <string_view>

namespace Core::Base64 {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Encode(std::string_view bytes);

// Decodes standard Base64; spaces, tabs and line breaks are ignored. Throws FormatException saying what
// is wrong and where (a character outside the alphabet, misplaced padding, a length not a multiple of 4).
std::string Decode(std::string_view text);

}  // namespace Core::Base64
