/*
 * Decodes and encodes UTF-8, and converts UTF-16 and UTF-32 bytes to it, without ever rejecting
 * input: what is malformed becomes U+FFFD. Reading goes through Next, which steps over one code
 * point or one bad subpart at a time, and writing goes through Append, which swaps invalid code
 * points for U+FFFD. DecodeWithByteOrderMark picks the decoder from the leading bytes and falls
 * back to Sanitize.
 */
#include "base/utf8.hpp"

#include <utf8.h>

#include <cstdint>

namespace Engine::Utf8 {

namespace {

// Plain char may be signed, which would make bytes from 0x80 up negative and break the range
// checks and shifts below.
std::uint8_t At(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// The length of the ill-formed subpart at `i` (at least 1): the lead byte and those of its
// continuation bytes that could still begin a well-formed sequence.
std::size_t InvalidLength(std::string_view s, std::size_t i) {
    const std::uint8_t b = At(s, i);
    // Stays 0 for bytes that can start no sequence: continuation bytes, C0, C1 and F5 to FF. Each
    // of those is skipped alone.
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;   // no overlong forms
        if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;   // no overlong forms
        if (b == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    }
    if (length == 0) return 1;
    std::size_t j = 1;
    // E2 82 41 stops at j = 2, so 41 is still read as "A" by the next call. ED A0 80 stops at j =
    // 1, since A0 is above the narrowed limit 9F.
    for (; j < length && i + j < s.size(); ++j) {
        const std::uint8_t c = At(s, i + j);
        if (j == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) break;
    }
    return j;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) -> char32_t {
        return bigEndian ? (At(bytes, i) << 8 | At(bytes, i + 1)) : (At(bytes, i + 1) << 8 | At(bytes, i));
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        // A pair needs four bytes from here, so the size is checked before the second unit is
        // read.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2,
                // added to the loop's own, passes both units.
                Append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        Append(out, u);  // a lone surrogate becomes U+FFFD
    }
    // An odd byte at the end cannot form a unit and is marked by one U+FFFD.
    if (i < bytes.size()) Append(out, kReplacement);
    return out;
}

std::string DecodeUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        // The top byte is widened to char32_t first, because shifting an int by 24 could reach its
        // sign bit.
        const char32_t u = bigEndian ? (char32_t(At(bytes, i)) << 24 | At(bytes, i + 1) << 16 |
                                        At(bytes, i + 2) << 8 | At(bytes, i + 3))
                                     : (char32_t(At(bytes, i + 3)) << 24 | At(bytes, i + 2) << 16 |
                                        At(bytes, i + 1) << 8 | At(bytes, i));
        Append(out, u);
    }
    // One to three leftover bytes give a single U+FFFD together.
    if (i < bytes.size()) Append(out, kReplacement);
    return out;
}

}  // namespace

char32_t Next(std::string_view text, std::size_t& i) {
    const std::uint8_t b = At(text, i);
    if (b < 0x80) {
        ++i;
        return b;
    }
    const char* it = text.data() + i;
    std::uint32_t codePoint = 0;
    // `i` moves to `it` only on success; otherwise the bad subpart is measured from the old `i`.
    // Both paths advance by at least one byte, so loops over Next end.
    if (utf8::internal::validate_next(it, text.data() + text.size(), codePoint) == utf8::internal::UTF8_OK) {
        i = static_cast<std::size_t>(it - text.data());
        return codePoint;
    }
    i += InvalidLength(text, i);
    return kReplacement;
}

void Append(std::string& out, char32_t codePoint) {
    // The unchecked append below does no validation of its own, so this test is what keeps the
    // output well formed.
    if (!utf8::internal::is_code_point_valid(codePoint)) codePoint = kReplacement;
    utf8::unchecked::append(static_cast<std::uint32_t>(codePoint), std::back_inserter(out));
}

std::u32string Decode(std::string_view text) {
    std::u32string out;
    // Each code point uses up at least one byte, so this is enough room.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out.push_back(Next(text, i));
    return out;
}

std::string Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints)
        Append(out, c);
    return out;
}

bool IsValid(std::string_view bytes) {
    return utf8::find_invalid(bytes.begin(), bytes.end()) == bytes.end();
}

std::string Sanitize(std::string_view bytes) {
    auto invalid = utf8::find_invalid(bytes.begin(), bytes.end());
    if (invalid == bytes.end()) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    std::size_t i = static_cast<std::size_t>(invalid - bytes.begin());
    out.append(bytes.substr(0, i));
    while (i < bytes.size()) {
        const std::size_t start = i;
        const char32_t c = Next(bytes, i);
        // A real U+FFFD in the input is the three bytes EF BF BD. Length alone does not identify
        // it, as the truncated F0 9F 98 is also three bytes long, so the bytes are compared.
        if (c == kReplacement && !(i - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD")) {
            Append(out, kReplacement);
        } else {
            out.append(bytes.substr(start, i - start));
        }
    }
    return out;
}

std::string DecodeWithByteOrderMark(std::string_view b) {
    auto starts = [&](std::string_view mark) { return b.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    if (starts("\xEF\xBB\xBF"sv)) return Sanitize(b.substr(3));
    // Must be tested before the UTF-16 mark FF FE, which is a prefix of this one. The sv suffix
    // keeps the zero bytes in the literal's length.
    if (starts("\xFF\xFE\x00\x00"sv)) return DecodeUtf32(b.substr(4), false);
    if (starts("\x00\x00\xFE\xFF"sv)) return DecodeUtf32(b.substr(4), true);
    if (starts("\xFF\xFE"sv)) return DecodeUtf16(b.substr(2), false);
    if (starts("\xFE\xFF"sv)) return DecodeUtf16(b.substr(2), true);
    return Sanitize(b);
}

}  // namespace Engine::Utf8
