/*
 * Hashes the text's bytes as they stand and writes the 16-byte digest as hex.
 */
#include "storage/md5_util.hpp"

#include "storage/digest.hpp"
#include "storage/hex.hpp"

namespace Core {

std::string MD5Util::ComputeMD5ForString(std::string_view input) {
    return Hex::Encode(Digest::Compute(Digest::Algorithm::MD5, input), false);
}

}  // namespace Core
