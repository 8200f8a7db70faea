// The UTF-8 codec on arbitrary bytes: decoding gives only valid code points, sanitised text is valid
// and stable, valid text is kept as it is, and encoding what was decoded gives the sanitised text.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u32string decoded = Engine::Utf8::Decode(bytes);
    for (char32_t c : decoded) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) __builtin_trap();
    }
    const std::string clean = Engine::Utf8::Sanitize(bytes);
    if (!Engine::Utf8::IsValid(clean)) __builtin_trap();
    if (Engine::Utf8::Sanitize(clean) != clean) __builtin_trap();
    if (Engine::Utf8::IsValid(bytes) && clean != bytes) __builtin_trap();
    if (Engine::Utf8::Encode(decoded) != clean) __builtin_trap();
    if (Engine::Utf8::Decode(clean) != decoded) __builtin_trap();
    const std::string fromMark = Engine::Utf8::DecodeWithByteOrderMark(bytes);
    if (!Engine::Utf8::IsValid(fromMark)) __builtin_trap();
    return 0;
}
