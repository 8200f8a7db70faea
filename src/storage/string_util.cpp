#include "storage/string_util.hpp"

#include <openssl/evp.h>

#include <cstdint>
#include <stdexcept>

namespace Core {

std::string StringUtil::StrToHash(std::string_view str) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(str.data(), str.size(), digest, &length, EVP_md5(), nullptr) != 1 || length < 4) {
        throw std::runtime_error("StrToHash: MD5 digest failed");
    }
    std::uint32_t bits = static_cast<std::uint32_t>(digest[0]) | static_cast<std::uint32_t>(digest[1]) << 8 |
                         static_cast<std::uint32_t>(digest[2]) << 16 |
                         static_cast<std::uint32_t>(digest[3]) << 24;
    auto value = static_cast<std::int32_t>(bits);
    // Absolute value in 32-bit two's complement: the smallest value has no positive counterpart.
    if (value == INT32_MIN) return std::to_string(value);
    return std::to_string(value < 0 ? -value : value);
}

}  // namespace Core
