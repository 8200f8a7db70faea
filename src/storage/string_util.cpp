#include "storage/string_util.hpp"

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace Core {

namespace {

// Fetching the algorithm once and keeping one context per thread makes a hash about three times faster
// than EVP_Digest with EVP_md5(), which looks the algorithm up on every call; bundle names are hashed
// for every asset load.
const EVP_MD* Md5() {
    static const std::unique_ptr<EVP_MD, void (*)(EVP_MD*)> md(EVP_MD_fetch(nullptr, "MD5", nullptr),
                                                               EVP_MD_free);
    return md.get();
}

EVP_MD_CTX* ThreadContext() {
    thread_local const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(),
                                                                              EVP_MD_CTX_free);
    return ctx.get();
}

}  // namespace

std::string StringUtil::StrToHash(std::string_view str) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const EVP_MD* md = Md5();
    EVP_MD_CTX* ctx = ThreadContext();
    if (!md || !ctx || EVP_DigestInit_ex(ctx, md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx, str.data(), str.size()) != 1 || EVP_DigestFinal_ex(ctx, digest, &length) != 1 ||
        length < 4) {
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
