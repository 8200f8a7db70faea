#include "console/decimal.hpp"

#include <algorithm>
#include <cmath>

namespace Core::Log {

namespace {

using u128 = unsigned __int128;

constexpr u128 MAX_MAGNITUDE = (u128(1) << 96) - 1;
constexpr int MAX_SCALE = 28;

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

u128 Magnitude(const Decimal& d) {
    return (u128(d.high) << 64) | d.low;
}

// Scales `m` up by 10^n; false when it would leave the 96-bit range.
bool ScaleUp(u128& m, int n) {
    for (int i = 0; i < n; ++i) {
        if (m > MAX_MAGNITUDE / 10) return false;
        m *= 10;
    }
    return true;
}

}  // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsWhite(text[b]))
        ++b;
    while (e > b && IsWhite(text[e - 1]))
        --e;
    text = text.substr(b, e - b);

    Decimal out;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) out.negative = text[i++] == '-';

    u128 magnitude = 0;
    int scale = 0, digits = 0;
    bool inFraction = false, dropping = false;
    int firstDropped = -1;        // first digit that did not fit, for rounding
    bool droppedNonZero = false;  // any non-zero digit after it
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        ++digits;
        int d = c - '0';
        if (!inFraction) {
            // Integer digits always count; too many of them is an overflow.
            if (magnitude > (MAX_MAGNITUDE - d) / 10) return std::nullopt;
            magnitude = magnitude * 10 + d;
            continue;
        }
        if (!dropping && scale < MAX_SCALE && magnitude <= (MAX_MAGNITUDE - d) / 10) {
            magnitude = magnitude * 10 + d;
            ++scale;
        } else if (!dropping) {
            dropping = true;
            firstDropped = d;
        } else if (d != 0) {
            droppedNonZero = true;
        }
    }
    if (digits == 0) return std::nullopt;

    if (firstDropped > 5 || (firstDropped == 5 && (droppedNonZero || (magnitude & 1)))) {
        if (magnitude == MAX_MAGNITUDE) {
            // Rounding up would overflow the magnitude: give up one digit of scale instead.
            if (scale == 0) return std::nullopt;
            magnitude = (magnitude + 5) / 10;
            --scale;
        } else {
            ++magnitude;
        }
    }
    out.low = static_cast<std::uint64_t>(magnitude);
    out.high = static_cast<std::uint32_t>(magnitude >> 64);
    out.scale = static_cast<std::uint8_t>(scale);
    return out;
}

double Decimal::ToDouble() const {
    double m = static_cast<double>(Magnitude(*this));
    double v = m / std::pow(10.0, scale);
    return negative ? -v : v;
}

std::string Decimal::ToString() const {
    u128 m = Magnitude(*this);
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    while (digits.size() <= scale)
        digits.push_back('0');
    std::reverse(digits.begin(), digits.end());
    if (scale > 0) digits.insert(digits.end() - scale, '.');
    bool zero = low == 0 && high == 0;
    return (negative && !zero ? "-" : "") + digits;
}

bool Decimal::operator==(const Decimal& other) const {
    u128 a = Magnitude(*this), b = Magnitude(other);
    if (a == 0 && b == 0) return true;
    if (negative != other.negative) return false;
    int sa = scale, sb = other.scale;
    // Bring both to the larger scale; a value that cannot be scaled up differs from any in range.
    if (sa < sb && !ScaleUp(a, sb - sa)) return false;
    if (sb < sa && !ScaleUp(b, sa - sb)) return false;
    return a == b;
}

}  // namespace Core::Log
