/*
 * Computes raw digests and HMAC-SHA256 with algorithm objects that OpenSSL looks up by name. A
 * call takes the shared algorithm object, runs it over the whole input at once and copies the
 * reported number of bytes out of a stack buffer. A failing OpenSSL step ends in
 * CryptographicException, while a library that cannot be loaded surfaces as the std::runtime_error
 * of Crypto().
 */
#include "storage/digest.hpp"

#include <openssl/core_names.h>

#include <memory>

#include "storage/codec_errors.hpp"
#include "storage/crypto_library.hpp"

namespace Core::Digest {

namespace {

// Algorithms are fetched once and shared (they are immutable and thread-safe); every call still gets
// its own context. Fetching per call would cost more than hashing a short text.
const EVP_MD* Fetched(Algorithm algorithm) {
    // The first call fetches all three, whichever is asked for. If Crypto() throws, the static
    // stays uninitialised and the next call tries again; a null from the fetch itself is kept.
    static EVP_MD* const md5 = Crypto().EVP_MD_fetch(nullptr, "MD5", nullptr);
    static EVP_MD* const sha1 = Crypto().EVP_MD_fetch(nullptr, "SHA1", nullptr);
    static EVP_MD* const sha256 = Crypto().EVP_MD_fetch(nullptr, "SHA256", nullptr);
    switch (algorithm) {
        case Algorithm::MD5:
            return md5;
        case Algorithm::SHA1:
            return sha1;
        case Algorithm::SHA256:
            return sha256;
    }
    // Reached only for a value outside the enumeration; Compute treats null as a failure.
    return nullptr;
}

EVP_MAC* FetchedHmac() {
    static EVP_MAC* const hmac = Crypto().EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return hmac;
}

}  // namespace

std::string Compute(Algorithm algorithm, std::string_view bytes) {
    const EVP_MD* md = Fetched(algorithm);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!md || Crypto().EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr) != 1) {
        throw CryptographicException("The digest could not be computed.");
    }
    // The length is passed because a raw digest may contain zero bytes: 16 bytes for MD5, 20 for
    // SHA1, 32 for SHA256.
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string HmacSha256(std::string_view key, std::string_view bytes) {
    EVP_MAC* mac = FetchedHmac();
    // The deleter is the function from the loaded table. A null context is never passed to it, so
    // a failed fetch needs no case of its own here.
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> ctx(
        mac ? Crypto().EVP_MAC_CTX_new(mac) : nullptr, Crypto().EVP_MAC_CTX_free);
    // The parameter keeps a pointer to this array and not a copy, so the array must live until
    // EVP_MAC_init has read it. Length 0 lets OpenSSL measure the text itself.
    char digestName[] = "SHA256";
    OSSL_PARAM params[] = {Crypto().OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                           Crypto().OSSL_PARAM_construct_end()};
    unsigned char out[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    // The order matters: init sets key and digest, update feeds the bytes, final writes the
    // result. The first step that does not return 1 stops the chain.
    if (!ctx ||
        Crypto().EVP_MAC_init(ctx.get(), reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                              params) != 1 ||
        Crypto().EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                bytes.size()) != 1 ||
        Crypto().EVP_MAC_final(ctx.get(), out, &length, sizeof out) != 1) {
        throw CryptographicException("The HMAC could not be computed.");
    }
    return std::string(reinterpret_cast<const char*>(out), length);
}

}  // namespace Core::Digest
