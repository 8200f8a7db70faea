#pragma once

#include <string>
#include <string_view>

namespace Core {

// Password-based AES-256-CBC for texts. The encrypted text is the Base64 of a random 16-byte salt, a
// random 16-byte IV and the PKCS#7-padded ciphertext of the UTF-8 byte-order mark followed by the text;
// the key is PBKDF2-HMAC-SHA1 of the password with the salt, 10000 rounds.
struct AesUtil {
    static constexpr int ITERATIONS = 10000;

    // With the "aesPassword" setting; throws Engine::InvalidOperationException naming it when unset.
    static std::string EncryptString(std::string_view plainText);
    static std::string EncryptString(std::string_view plainText, std::string_view password);
    // Throws FormatException for text that is not Base64 and CryptographicException for data that is
    // too short ("无效的加密数据") or does not decrypt (wrong password, damaged data).
    static std::string DecryptString(std::string_view cipherText);
    static std::string DecryptString(std::string_view cipherText, std::string_view password);
};

}  // namespace Core
