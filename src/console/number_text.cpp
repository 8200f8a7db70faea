/*
 * Turns console text into numbers, answering nothing rather than a partial or clipped result.
 * Integers pass through one digit reader that yields a sign and an unsigned magnitude, which the
 * signed and unsigned parsers then hold against the caller's bounds. Floating-point text must
 * match a grammar before it is converted, so words such as "inf" never reach the converter.
 */
#include "console/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace Core::Log::NumberText {

namespace {

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back()))
        text.remove_suffix(1);
    return text;
}

// The magnitude of a signed digit string, saturated just above UINT64_MAX's reach.
struct Magnitude {
    bool negative = false;
    bool overflow = false;
    std::uint64_t value = 0;
};

std::optional<Magnitude> ReadInteger(std::string_view text) {
    text = Trim(text);
    Magnitude m;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        m.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        unsigned d = static_cast<unsigned>(c - '0');
        // Tests before multiplying, because unsigned arithmetic would wrap silently: with d = 5
        // the largest value that passes is 1844674407370955161, which gives exactly UINT64_MAX.
        if (m.value > (UINT64_MAX - d) / 10) m.overflow = true;
        if (!m.overflow) m.value = m.value * 10 + d;
    }
    return m;
}

// Checks the floating-point grammar and returns the text without white space and a leading '+'.
std::optional<std::string_view> FloatBody(std::string_view text) {
    text = Trim(text);
    std::string_view body = text;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // std::from_chars accepts a leading minus but not a plus, so only the plus is cut.
        if (text[i] == '+') body.remove_prefix(1);
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++digits;
    }
    // One count spans both sides of the point, so "5." and ".5" pass while "." fails.
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    return body;
}

template <typename F>
std::optional<F> ParseFloating(std::string_view text) {
    auto body = FloatBody(text);
    if (!body) return std::nullopt;
    F value{};
    auto [end, ec] = std::from_chars(body->data(), body->data() + body->size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as the nearest representable value (zero); overflow fails.
        std::string copy(*body);
        // from_chars reports both directions with the same error, so strtod, which needs the
        // terminated copy, tells them apart: as float, "1e39" exceeds the maximum and fails, while
        // "1e-60" casts to 0.
        double d = std::strtod(copy.c_str(), nullptr);
        if (std::isinf(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max()))
            return std::nullopt;
        return static_cast<F>(d);
    }
    if (ec != std::errc() || end != body->data() + body->size()) return std::nullopt;
    return value;
}

}  // namespace

// Needs min <= 0 <= max, since a negative is held only against min and other values only against
// max. For min = -128 the limit is 127 + 1 = 128.
std::optional<std::int64_t> ParseSigned(std::string_view text, std::int64_t min, std::int64_t max) {
    auto m = ReadInteger(text);
    if (!m || m->overflow) return std::nullopt;
    if (m->negative) {
        // |min| as unsigned, since -min does not fit in int64 for the 64-bit type.
        const std::uint64_t limit = static_cast<std::uint64_t>(-(min + 1)) + 1;
        if (m->value > limit) return std::nullopt;
        if (m->value == 0) return 0;
        // Steps down by one and back so that nothing overflows: 2^63 becomes INT64_MAX, then
        // -INT64_MAX, then INT64_MIN.
        return -static_cast<std::int64_t>(m->value - 1) - 1;
    }
    if (m->value > static_cast<std::uint64_t>(max)) return std::nullopt;
    return static_cast<std::int64_t>(m->value);
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max) {
    auto m = ReadInteger(text);
    if (!m || m->overflow) return std::nullopt;
    // "-0" is zero; any other negative value is out of range.
    if (m->negative && m->value != 0) return std::nullopt;
    if (m->value > max) return std::nullopt;
    return m->value;
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseFloating<float>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseFloating<double>(text);
}

}  // namespace Core::Log::NumberText
