#pragma once

#include <string>
#include <string_view>

namespace Core {

struct StringUtil {
    // Decimal text of a 31-bit hash of the text's UTF-8 bytes: the first four MD5 digest bytes as a
    // little-endian signed 32-bit integer, made positive (the smallest 32-bit value keeps its sign).
    // The same text gives the same number on every platform; it names content bundles.
    static std::string StrToHash(std::string_view str);
};

}  // namespace Core
