/*
 * Hashes the text in one call and writes the digest as hex.
 */
#include "storage/sha1_util.hpp"

#include "storage/digest.hpp"
#include "storage/hex.hpp"

namespace Core {

std::string Sha1Util::Compute(std::string_view str) {
    return Hex::Encode(Digest::Compute(Digest::Algorithm::SHA1, str), false);
}

}  // namespace Core
