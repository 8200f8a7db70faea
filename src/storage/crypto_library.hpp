#pragma once

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <string>

namespace Core {

// The OpenSSL functions the codecs call (digests, HMAC, AES, Base64, random bytes), typed from OpenSSL's
// own declarations. libcrypto is large and slow to load, so it is loaded from libcrypto.so.3 when a script
// first hashes, encrypts or codes something, not at start.
#define KESTRUNE_CRYPTO_FUNCTIONS(X)    \
    X(EVP_MD_fetch)                     \
    X(EVP_Digest)                       \
    X(EVP_MAC_fetch)                    \
    X(EVP_MAC_CTX_new)                  \
    X(EVP_MAC_CTX_free)                 \
    X(EVP_MAC_init)                     \
    X(EVP_MAC_update)                   \
    X(EVP_MAC_final)                    \
    X(OSSL_PARAM_construct_utf8_string) \
    X(OSSL_PARAM_construct_end)         \
    X(EVP_CIPHER_fetch)                 \
    X(EVP_CIPHER_CTX_new)               \
    X(EVP_CIPHER_CTX_free)              \
    X(EVP_CipherInit_ex2)               \
    X(EVP_CipherUpdate)                 \
    X(EVP_CipherFinal_ex)               \
    X(EVP_EncodeBlock)                  \
    X(EVP_DecodeBlock)                  \
    X(PKCS5_PBKDF2_HMAC)                \
    X(RAND_bytes)                       \
    X(OPENSSL_cleanse)

struct CryptoFunctions {
#define KESTRUNE_CRYPTO_SLOT(name) decltype(&::name) name = nullptr;
    KESTRUNE_CRYPTO_FUNCTIONS(KESTRUNE_CRYPTO_SLOT)
#undef KESTRUNE_CRYPTO_SLOT
};

// The table, loaded once per process. Null when it cannot be; then `error` (when given) says why, naming
// the library.
const CryptoFunctions* LoadCrypto(std::string* error = nullptr);
// The same, throwing std::runtime_error with that reason instead of giving null.
const CryptoFunctions& Crypto();

}  // namespace Core
