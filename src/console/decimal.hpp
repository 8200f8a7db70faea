#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Core::Log {

// A base-10 number with a 96-bit magnitude and a scale of 0..28 digits after the point, the range and
// precision of the console's `Decimal` argument type. Only what the console needs: reading plain
// decimal text, comparing, and converting for display or arithmetic elsewhere.
struct Decimal {
    // The magnitude is `high` * 2^64 + `low`, below 2^96.
    std::uint64_t low = 0;
    std::uint32_t high = 0;
    std::uint8_t scale = 0;
    bool negative = false;

    // Optional white space, optional sign, digits with an optional point and fraction; no exponent.
    // Fraction digits beyond the precision are rounded half to even; a magnitude of 2^96 or more fails.
    static std::optional<Decimal> Parse(std::string_view text);

    double ToDouble() const;
    // Plain text without exponent, keeping the scale: "1.50" stays "1.50".
    std::string ToString() const;
    // Equal in value: 1.5 equals 1.50, and 0 equals -0.
    bool operator==(const Decimal& other) const;
};

}  // namespace Core::Log
