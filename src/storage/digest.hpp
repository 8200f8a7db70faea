#pragma once

#include <string>
#include <string_view>

namespace Core::Digest {

enum class Algorithm { MD5, SHA1, SHA256 };

// The raw digest of the bytes.
std::string Compute(Algorithm algorithm, std::string_view bytes);
// The raw HMAC-SHA256 of the bytes under the key.
std::string HmacSha256(std::string_view key, std::string_view bytes);

}  // namespace Core::Digest
