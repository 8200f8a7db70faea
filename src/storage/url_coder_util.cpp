#include "storage/url_coder_util.hpp"

#include "storage/hex.hpp"
#include "storage/utf8.hpp"

namespace Core {

namespace {

bool Unreserved(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string UrlCoderUtil::Encode(std::string_view value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0xf]);
        }
    }
    return out;
}

std::string UrlCoderUtil::Decode(std::string_view value) {
    std::string bytes;
    bytes.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        int high, low;
        if (value[i] == '%' && i + 2 < value.size() && (high = Hex::DigitValue(value[i + 1])) >= 0 &&
            (low = Hex::DigitValue(value[i + 2])) >= 0) {
            bytes.push_back(static_cast<char>(high << 4 | low));
            i += 2;
        } else {
            // Raw bytes are kept as they are, so unencoded UTF-8 text survives.
            bytes.push_back(value[i]);
        }
    }
    return Utf8::Sanitize(bytes);
}

}  // namespace Core
