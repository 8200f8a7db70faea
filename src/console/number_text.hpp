#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Core::Log::NumberText {

// Integer text: optional white space around, an optional sign, decimal digits only. Nothing when
// the text is malformed or the value lies outside [min, max].
std::optional<std::int64_t> ParseSigned(std::string_view text, std::int64_t min, std::int64_t max);
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max);

// Floating-point text: optional white space around, an optional sign, digits with an optional point
// and fraction, an optional exponent. Nothing when malformed or beyond the type's finite range.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

}  // namespace Core::Log::NumberText
