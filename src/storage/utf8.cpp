/*
 * Turns bytes of several Unicode encodings into well-formed UTF-8. DecodeWithByteOrderMark picks
 * the decoder from the leading bytes; the UTF-16 and UTF-32 decoders build code points and write
 * them through Append, while Sanitize checks UTF-8 input and copies its valid sequences unchanged.
 * Ill-formed input becomes a replacement character instead of an error.
 */
#include "storage/utf8.hpp"

namespace Core::Utf8 {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

std::uint8_t At(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// The reserve is a starting size: one two-byte unit can need three bytes in UTF-8, so the string
// may still grow.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) -> std::uint32_t {
        return bigEndian ? (At(bytes, i) << 8 | At(bytes, i + 1)) : (At(bytes, i + 1) << 8 | At(bytes, i));
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u = unit(i);
        // A high surrogate needs a complete unit after it; at the end of the input it falls
        // through to Append as a lone one.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                Append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        Append(out, u);  // a lone surrogate becomes U+FFFD
    }
    // An odd byte count leaves one byte over, which counts as one damaged character.
    if (i < bytes.size()) Append(out, kReplacement);
    return out;
}

std::string DecodeUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        // The top byte is widened to unsigned first, because shifting a promoted int by 24 could
        // reach the sign bit.
        std::uint32_t u = bigEndian ? (std::uint32_t(At(bytes, i)) << 24 | At(bytes, i + 1) << 16 |
                                       At(bytes, i + 2) << 8 | At(bytes, i + 3))
                                    : (std::uint32_t(At(bytes, i + 3)) << 24 | At(bytes, i + 2) << 16 |
                                       At(bytes, i + 1) << 8 | At(bytes, i));
        Append(out, u);
    }
    // One to three leftover bytes together give a single replacement.
    if (i < bytes.size()) Append(out, kReplacement);
    return out;
}

}  // namespace

// The lead byte holds the length and the top bits, and each following byte holds six more. U+20AC
// takes the three-byte branch and becomes E2 82 AC.
void Append(std::string& out, std::uint32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Sanitize(std::string_view s) {
    // Most text is ASCII: copy the leading ASCII run in one go.
    std::size_t ascii = 0;
    while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80)
        ++ascii;
    if (ascii == s.size()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    out.append(s.substr(0, ascii));
    std::size_t i = ascii;
    while (i < s.size()) {
        std::uint8_t b = At(s, i);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte (excludes overlong forms,
        // surrogates and values past U+10FFFF).
        std::size_t length = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // E0 80 would encode a value that fits in fewer bytes, and ED A0 would start a
            // surrogate.
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        }
        // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence.
        if (length == 0) {
            Append(out, kReplacement);
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j < length && i + j < s.size(); ++j) {
            std::uint8_t c = At(s, i + j);
            // Only the second byte has a narrowed range; later ones may be anything from 80 to BF.
            if (j == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) break;
        }
        if (j == length) {
            out.append(s.substr(i, length));
        } else {
            Append(out, kReplacement);  // the maximal invalid subpart is replaced once
        }
        // Resumes at the byte that broke the sequence, so E2 82 41 gives one U+FFFD and then "A".
        i += j;
    }
    return out;
}

std::string DecodeWithByteOrderMark(std::string_view b) {
    auto starts = [&](std::string_view mark) { return b.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    if (starts("\xEF\xBB\xBF"sv)) return Sanitize(b.substr(3));
    // The UTF-32 mark begins with the bytes of the little-endian UTF-16 mark, so it must be tested
    // first. The sv suffix keeps the zero bytes as part of the mark.
    if (starts("\xFF\xFE\x00\x00"sv)) return DecodeUtf32(b.substr(4), false);
    if (starts("\x00\x00\xFE\xFF"sv)) return DecodeUtf32(b.substr(4), true);
    if (starts("\xFF\xFE"sv)) return DecodeUtf16(b.substr(2), false);
    if (starts("\xFE\xFF"sv)) return DecodeUtf16(b.substr(2), true);
    return Sanitize(b);
}

}  // namespace Core::Utf8
