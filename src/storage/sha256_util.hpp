#pragma once

#include <string>
#include <string_view>

namespace Core {

struct Sha256Util {
    // HMAC-SHA256 of the text's UTF-8 bytes under the "hmacKey" setting: 64 lower-case hex digits.
    // Throws Engine::InvalidOperationException naming the setting when no key is set.
    static std::string Compute(std::string_view text);
};

}  // namespace Core
