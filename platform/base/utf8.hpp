#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The host's one UTF-8 codec (utf8-cpp underneath). Every reader of text that may be malformed — the
// input field, rich text, storage, the console's argument parser — decodes through it, so they agree:
// each maximal ill-formed subpart (a stray byte, a truncated sequence, an overlong form, a surrogate,
// a value past U+10FFFF) becomes one U+FFFD.
namespace Engine::Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point at byte `i` of `text`, advancing `i` past it; U+FFFD for an ill-formed subpart,
// which is skipped as a whole. `i` must be below text.size().
char32_t Next(std::string_view text, std::size_t& i);

// Appends the UTF-8 form of one code point; surrogates and values past U+10FFFF append U+FFFD.
void Append(std::string& out, char32_t codePoint);

// The code points of `text`.
std::u32string Decode(std::string_view text);
// The UTF-8 form of `codePoints`.
std::string Encode(std::u32string_view codePoints);

// The bytes as well-formed UTF-8: unchanged when they already are.
std::string Sanitize(std::string_view bytes);
bool IsValid(std::string_view bytes);

// Bytes to UTF-8 text the way a text reader does it: a leading byte-order mark selects UTF-8, UTF-16
// or UTF-32 (either byte order) and is dropped; without one the bytes are UTF-8.
std::string DecodeWithByteOrderMark(std::string_view bytes);

}  // namespace Engine::Utf8
