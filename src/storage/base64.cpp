/*
 * Turns bytes into Base64 and back with OpenSSL's block functions, reached through Crypto().
 * Encoding sizes its result beforehand and makes one call. Decoding first copies the text without
 * blanks while checking its characters, padding and length, so bad text ends in a FormatException
 * before OpenSSL sees it. Positions in the messages count from 0 in the text as given, blanks
 * included.
 */
#include "storage/base64.hpp"

#include <fmt/format.h>

#include "storage/codec_errors.hpp"
#include "storage/crypto_library.hpp"

namespace Core::Base64 {

namespace {

bool InAlphabet(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Printable ASCII is quoted and other bytes are shown in hex, so a stray byte 0xE6 reads "byte
// 0xE6" and cannot garble the message.
std::string Describe(char c) {
    auto b = static_cast<unsigned char>(c);
    return b >= 0x20 && b < 0x7f ? fmt::format("'{}'", c) : fmt::format("byte 0x{:02X}", b);
}

}  // namespace

std::string Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes: 4 bytes give 4 * (6 / 3) = 8. The NUL
    // that OpenSSL appends falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (out.empty()) return out;
    int n = Crypto().EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Decode(std::string_view text) {
    // Check the text first: OpenSSL's block decoder neither rejects misplaced padding nor drops the
    // padding bytes from its result.
    std::string clean;
    clean.reserve(text.size());
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsSpace(c)) continue;
        if (c == '=') {
            ++padding;
        } else if (!InAlphabet(c)) {
            throw FormatException(
                fmt::format("Invalid Base64: {} at position {} is not a Base64 character", Describe(c), i));
        } else if (padding > 0) {
            throw FormatException(fmt::format("Invalid Base64: data after the padding at position {}", i));
        }
        clean.push_back(c);
    }
    if (clean.size() % 4 != 0) {
        throw FormatException(fmt::format("Invalid Base64: length {} is not a multiple of 4", clean.size()));
    }
    if (padding > 2) throw FormatException("Invalid Base64: more than two padding characters");
    if (clean.empty()) return {};
    std::string out(clean.size() / 4 * 3, '\0');
    int n = Crypto().EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(clean.data()),
                                     static_cast<int>(clean.size()));
    if (n < 0) throw FormatException("Invalid Base64");
    // OpenSSL counts padding as decoded zero bytes: "QQ==" gives n = 3, and taking off 2 leaves
    // the single byte "A".
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

}  // namespace Core::Base64
