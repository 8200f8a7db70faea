/*
 * Turns text into a self-contained Base64 envelope and back, using a key derived from a password.
 * Both directions run DeriveKey and then Crypt, which differs only in its direction flag. The
 * decoded envelope holds the salt in bytes 0 to 15, the IV in bytes 16 to 31 and the ciphertext
 * from byte 32; EncryptString and DecryptString must agree on this layout. Salt and IV travel
 * unencrypted, so decryption needs only the password besides the text.
 */
#include "storage/aes_util.hpp"

#include <memory>

#include "base/utf8.hpp"
#include "storage/base64.hpp"
#include "storage/codec_errors.hpp"
#include "storage/crypto_library.hpp"
#include "storage/secret_settings.hpp"

namespace Core {

namespace {

constexpr std::size_t kSaltSize = 16, kIvSize = 16, kKeySize = 32, kBlockSize = 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The static keeps the fetched cipher for the life of the process. A null result is kept as well,
// so later calls throw again without another fetch; if Crypto() itself throws, the static stays
// uninitialised and the next call retries.
const EVP_CIPHER* Aes256Cbc() {
    static EVP_CIPHER* const cipher = Crypto().EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    if (!cipher) throw CryptographicException("AES-256-CBC is not available.");
    return cipher;
}

const EVP_MD* Sha1() {
    static EVP_MD* const md = Crypto().EVP_MD_fetch(nullptr, "SHA1", nullptr);
    if (!md) throw CryptographicException("SHA-1 is not available.");
    return md;
}

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The derived key, wiped from memory when it goes.
struct Key {
    std::string bytes = std::string(kKeySize, '\0');
    // LoadCrypto() is used here instead of Crypto() because it reports failure as null; an
    // exception leaving a destructor would end the program.
    ~Key() {
        if (const CryptoFunctions* crypto = LoadCrypto()) crypto->OPENSSL_cleanse(bytes.data(), bytes.size());
    }
};

// The same password and salt give the same key, which is how DecryptString rebuilds the key from
// the stored salt.
Key DeriveKey(std::string_view password, std::string_view salt) {
    Key key;
    if (Crypto().PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), Bytes(salt),
                                   static_cast<int>(salt.size()), AesUtil::ITERATIONS, Sha1(),
                                   static_cast<int>(kKeySize),
                                   reinterpret_cast<unsigned char*>(key.bytes.data())) != 1) {
        throw CryptographicException("The key could not be derived from the password.");
    }
    return key;
}

// Runs the whole input through one cipher context; false when the final block fails (bad padding).
bool Crypt(bool encrypt, std::string_view key, std::string_view iv, std::string_view input,
           std::string& out) {
    CipherContext ctx(Crypto().EVP_CIPHER_CTX_new(), Crypto().EVP_CIPHER_CTX_free);
    if (!ctx || Crypto().EVP_CipherInit_ex2(ctx.get(), Aes256Cbc(), Bytes(key), Bytes(iv), encrypt ? 1 : 0,
                                            nullptr) != 1) {
        throw CryptographicException("The AES cipher could not be set up.");
    }
    // Padding adds 1 to 16 bytes, so one spare block is enough. For 20 bytes of plaintext the
    // buffer is 36: the update writes 16, the final call writes 16 more at offset 16, and the
    // resize leaves 32.
    out.assign(input.size() + kBlockSize, '\0');
    int written = 0, last = 0;
    auto* dest = reinterpret_cast<unsigned char*>(out.data());
    if (Crypto().EVP_CipherUpdate(ctx.get(), dest, &written, Bytes(input), static_cast<int>(input.size())) !=
        1) {
        throw CryptographicException("The AES cipher failed.");
    }
    // Returned and not thrown, so that each caller can give its own message. After false, `out`
    // still has its full working size and must not be used.
    if (Crypto().EVP_CipherFinal_ex(ctx.get(), dest + written, &last) != 1) return false;
    out.resize(static_cast<std::size_t>(written + last));
    return true;
}

}  // namespace

std::string AesUtil::EncryptString(std::string_view plainText) {
    return EncryptString(plainText, SecretSettings::AesPassword());
}

std::string AesUtil::DecryptString(std::string_view cipherText) {
    return DecryptString(cipherText, SecretSettings::AesPassword());
}

std::string AesUtil::EncryptString(std::string_view plainText, std::string_view password) {
    std::string saltAndIv(kSaltSize + kIvSize, '\0');
    // One call fills both salt and IV. Fresh values each time make the same text encrypt to a
    // different result on every call.
    if (Crypto().RAND_bytes(reinterpret_cast<unsigned char*>(saltAndIv.data()),
                            static_cast<int>(saltAndIv.size())) != 1) {
        throw CryptographicException("The random source failed.");
    }
    std::string_view salt = std::string_view(saltAndIv).substr(0, kSaltSize);
    std::string_view iv = std::string_view(saltAndIv).substr(kSaltSize, kIvSize);
    std::string plain;
    plain.reserve(kByteOrderMark.size() + plainText.size());
    plain.append(kByteOrderMark).append(plainText);
    std::string cipher;
    // The temporary key lives until the end of the full expression, so the view of its bytes stays
    // valid during Crypt and the key is wiped directly afterwards.
    if (!Crypt(true, DeriveKey(password, salt).bytes, iv, plain, cipher)) {
        throw CryptographicException("The AES cipher failed.");
    }
    // A 5-byte text grows to 8 bytes with the mark and 16 with padding; salt and IV bring it to 48
    // bytes, which is 64 Base64 characters.
    return Base64::Encode(saltAndIv + cipher);
}

std::string AesUtil::DecryptString(std::string_view cipherText, std::string_view password) {
    const std::string data = Base64::Decode(cipherText);
    // Checked before slicing, since substr throws std::out_of_range for a start beyond the end.
    // Exactly 32 bytes pass here and are refused below for having no ciphertext.
    if (data.size() < kSaltSize + kIvSize) throw CryptographicException("无效的加密数据");
    std::string_view all(data);
    std::string_view salt = all.substr(0, kSaltSize), iv = all.substr(kSaltSize, kIvSize),
                     cipher = all.substr(kSaltSize + kIvSize);
    if (cipher.empty() || cipher.size() % kBlockSize != 0) {
        throw CryptographicException("The encrypted data is not a whole number of 16-byte blocks.");
    }
    std::string plain;
    if (!Crypt(false, DeriveKey(password, salt).bytes, iv, cipher, plain)) {
        throw CryptographicException(
            "Padding is invalid and cannot be removed (wrong password or damaged data).");
    }
    return Engine::Utf8::DecodeWithByteOrderMark(plain);
}

}  // namespace Core
