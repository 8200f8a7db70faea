#include "storage/url_coder_util.hpp"

#include "base/utf8.hpp"
#include "storage/hex.hpp"

namespace Core {

namespace {

bool Unreserved(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string UrlCoderUtil::Encode(std::string_view value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    // Three output bytes per input byte is the worst case, so dest cannot run past the end.
    std::string out(value.size() * 3, '\0');
    char* dest = out.data();
    for (char ch : value) {
        // The unsigned value keeps the shift below within the digit table: byte 0xC3 gives indexes
        // 12 and 3, hence "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            *dest++ = ch;
        } else {
            dest[0] = '%';
            dest[1] = digits[c >> 4];
            dest[2] = digits[c & 0xf];
            dest += 3;
        }
    }
    out.resize(static_cast<std::size_t>(dest - out.data()));
    return out;
}

std::string UrlCoderUtil::Decode(std::string_view value) {
    std::string bytes(value.size(), '\0');
    char* dest = bytes.data();
    const std::size_t size = value.size();
    for (std::size_t i = 0; i < size; ++i) {
        int high, low;
        // Both digits must lie inside the text, so a trailing "%4" is copied as it stands.
        if (value[i] == '%' && i + 2 < size && (high = Hex::DigitValue(value[i + 1])) >= 0 &&
            (low = Hex::DigitValue(value[i + 2])) >= 0) {
            *dest++ = static_cast<char>(high << 4 | low);
            i += 2;
        } else {
            // Raw bytes are kept as they are, so unencoded UTF-8 text survives.
            *dest++ = value[i];
        }
    }
    bytes.resize(static_cast<std::size_t>(dest - bytes.data()));
    return Engine::Utf8::Sanitize(bytes);
}

}  // namespace Core
