#pragma once

#include <string>
#include <string_view>

namespace Core {

struct MD5Util {
    // MD5 of the text's UTF-8 bytes: 32 lower-case hex digits.
    static std::string ComputeMD5ForString(std::string_view input);
};

}  // namespace Core
