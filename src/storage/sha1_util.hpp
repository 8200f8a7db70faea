#pragma once

#include <string>
#include <string_view>

namespace Core {

struct Sha1Util {
    // SHA-1 of the text's UTF-8 bytes: 40 lower-case hex digits.
    static std::string Compute(std::string_view str);
};

}  // namespace Core
