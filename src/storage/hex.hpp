#pragma once

#include <string>
#include <string_view>

namespace Core::Hex {

// Two hex digits per byte, in byte order, no separators.
std::string Encode(std::string_view bytes, bool upperCase);

// The value of one hex digit (either case), or -1.
int DigitValue(char c) noexcept;

}  // namespace Core::Hex
