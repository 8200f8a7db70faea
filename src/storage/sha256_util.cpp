/*
 * Fetches the key before hashing, so an unset key throws before any digest is computed.
 */
#include "storage/sha256_util.hpp"

#include "storage/digest.hpp"
#include "storage/hex.hpp"
#include "storage/secret_settings.hpp"

namespace Core {

std::string Sha256Util::Compute(std::string_view text) {
    return Hex::Encode(Digest::HmacSha256(SecretSettings::HmacKey(), text), false);
}

}  // namespace Core
