#pragma once

#include <string>
#include <string_view>

namespace Core {

struct Base64Util {
    // Upper-case hex of the decoded bytes. Empty input, or input that is not Base64 (logged as an error),
    // gives the empty string.
    static std::string Base64ToHex(std::string_view base64String);
    // Base64 of the bytes written in hex (either case; " ", "-" and ":" are ignored). Empty input, or
    // input that is not whole hex bytes (logged as an error), gives the empty string.
    static std::string HexToBase64(std::string_view hexString);
};

}  // namespace Core
