/*
 * Converts between Base64 and hex text by way of the raw bytes. In both directions a
 * FormatException is logged and becomes an empty result, so a caller cannot tell empty input from
 * malformed input by the return value; other exceptions pass through.
 */
#include "storage/base64_util.hpp"

#include <fmt/format.h>

#include <vector>

#include "base/log.hpp"
#include "storage/base64.hpp"
#include "storage/codec_errors.hpp"
#include "storage/hex.hpp"

namespace Core {

namespace {

// Separators are dropped first and the rest is read in pairs: "0A-1b" becomes the bytes 0x0A and
// 0x1B. In "0A-1x" the bad digit has index 3 among the digits, and `positions` maps it back to
// input position 4.
std::string HexToBytes(std::string_view hexString) {
    std::string digits;
    std::vector<std::size_t> positions;  // where each digit stood in the input, for the error message
    digits.reserve(hexString.size());
    for (std::size_t i = 0; i < hexString.size(); ++i) {
        char c = hexString[i];
        if (c == ' ' || c == '-' || c == ':') continue;
        digits.push_back(c);
        positions.push_back(i);
    }
    // Runs before the digits are looked at, so "ABx" is reported as an odd length, not as a bad
    // digit.
    if (digits.size() % 2 != 0) throw FormatException("16 进制字符串长度必须为偶数");
    std::string bytes(digits.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int high = Hex::DigitValue(digits[2 * i]), low = Hex::DigitValue(digits[2 * i + 1]);
        if (high < 0 || low < 0) {
            std::size_t bad = high < 0 ? 2 * i : 2 * i + 1;
            throw FormatException(fmt::format("invalid hex digit at position {}", positions[bad]));
        }
        bytes[i] = static_cast<char>(high << 4 | low);
    }
    return bytes;
}

}  // namespace

std::string Base64Util::Base64ToHex(std::string_view base64String) {
    if (base64String.empty()) return {};
    try {
        return Hex::Encode(Base64::Decode(base64String), true);
    } catch (const FormatException& e) {
        Engine::Log::Error(std::string("Base64 解码错误: ") + e.what());
        return {};
    }
}

std::string Base64Util::HexToBase64(std::string_view hexString) {
    if (hexString.empty()) return {};
    try {
        return Base64::Encode(HexToBytes(hexString));
    } catch (const FormatException& e) {
        Engine::Log::Error(std::string("16 进制转换错误: ") + e.what());
        return {};
    }
}

}  // namespace Core
