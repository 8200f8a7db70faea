/*
 * Resolves the listed libcrypto functions into one table at run time; Crypto() turns
 * LoadCrypto()'s null result and error text into an exception, so callers can use the reference
 * unchecked.
 */
#include "storage/crypto_library.hpp"

#include <stdexcept>

#include "base/shared_library.hpp"

namespace Core {

const CryptoFunctions* LoadCrypto(std::string* error) {
    return Engine::LoadFunctions<CryptoFunctions>(
        "libcrypto.so.3", "libcrypto", KESTRUNE_RESOLVE_EACH(CryptoFunctions, KESTRUNE_CRYPTO_FUNCTIONS, ""),
        error);
}

const CryptoFunctions& Crypto() {
    std::string error;
    const CryptoFunctions* functions = LoadCrypto(&error);
    if (!functions) throw std::runtime_error(error);
    return *functions;
}

}  // namespace Core
