#include "storage/crypto_library.hpp"

#include <stdexcept>

#include "engine/shared_library.hpp"

namespace Core {

const CryptoFunctions* LoadCrypto(std::string* error) {
    return Engine::LoadFunctions<CryptoFunctions>(
        "libcrypto.so.3", "libcrypto",
        [](Engine::SharedLibrary& library, CryptoFunctions& f) {
            bool resolved = true;
#define KESTRUNE_CRYPTO_RESOLVE(name) resolved = resolved && library.Resolve(f.name, #name);
            KESTRUNE_CRYPTO_FUNCTIONS(KESTRUNE_CRYPTO_RESOLVE)
#undef KESTRUNE_CRYPTO_RESOLVE
            return resolved;
        },
        error);
}

const CryptoFunctions& Crypto() {
    std::string error;
    const CryptoFunctions* functions = LoadCrypto(&error);
    if (!functions) throw std::runtime_error(error);
    return *functions;
}

}  // namespace Core
