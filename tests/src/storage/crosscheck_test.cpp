// Cross-checks against independent implementations: python3's hashlib/hmac and the openssl command.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "storage/aes_util.hpp"
#include "storage/base64.hpp"
#include "storage/hex.hpp"
#include "storage/md5_util.hpp"
#include "storage/sha1_util.hpp"
#include "storage/sha256_util.hpp"
#include "storage/string_util.hpp"
#include "storage_fixture.hpp"

using namespace Core;

namespace {

// Runs a shell command and returns its standard output; fails the test on a non-zero exit.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    char buffer[4096];
    std::size_t n;
    // Appending by length keeps NUL bytes and partial reads; only a read of zero bytes ends the
    // loop.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // pclose waits for the child to exit. A bad status marks the test as failed but does not stop
    // it, so callers still get whatever was printed.
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return out;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened reads as an
    // empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a command reads it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Drops the newline that print adds; left in, it would end the openssl command line right after
// the key.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// PBKDF2-HMAC-SHA1, 10000 rounds, 32 bytes, derived by python3.
std::string PythonKeyHex(const std::string& password, std::string_view salt) {
    // Password and salt travel as hex digits, so no byte in them needs shell quoting.
    return Trim(Shell("python3 -c \"import hashlib,sys; print(hashlib.pbkdf2_hmac('sha1', bytes.fromhex('" +
                      Hex::Encode(password, false) + "'), bytes.fromhex('" + Hex::Encode(salt, false) +
                      "'), 10000, 32).hex())\""));
}

using CrossCheckTest = StorageTest;

TEST_F(CrossCheckTest, EncryptedTextDecryptsWithTheOpensslCommand) {
    const std::string text = "Grüße, 世界!";
    const std::string bytes = Base64::Decode(AesUtil::EncryptString(text));
    std::string_view all(bytes);
    // The decoded blob holds the salt in bytes 0-15, the IV in bytes 16-31 and the ciphertext from
    // byte 32.
    WriteFile(dir.Path() / "cipher.bin", all.substr(32));
    std::string plain =
        Shell("openssl enc -d -aes-256-cbc -K " + PythonKeyHex(PASSWORD, all.substr(0, 16)) + " -iv " +
              Hex::Encode(all.substr(16, 16), false) + " -in '" + (dir.Path() / "cipher.bin").string() + "'");
    // The encrypted plaintext starts with the three-byte UTF-8 byte order mark, which openssl
    // passes through as ordinary data.
    EXPECT_EQ(plain, "\xEF\xBB\xBF" + text);
}

TEST_F(CrossCheckTest, OpensslEncryptedTextDecrypts) {
    const std::string text = "from openssl ✓";
    // Both are 16 bytes long, to match the fixed split of the blob.
    const std::string salt = "0123456789abcdef", iv = "fedcba9876543210";
    WriteFile(dir.Path() / "plain.bin", "\xEF\xBB\xBF" + text);
    Shell("openssl enc -aes-256-cbc -K " + PythonKeyHex(PASSWORD, salt) + " -iv " + Hex::Encode(iv, false) +
          " -in '" + (dir.Path() / "plain.bin").string() + "' -out '" + (dir.Path() / "cipher.bin").string() +
          "'");
    std::string cipherText = Base64::Encode(salt + iv + ReadFile(dir.Path() / "cipher.bin"));
    // The mark written into the plain file is gone from the result: decryption strips it.
    EXPECT_EQ(AesUtil::DecryptString(cipherText), text);
}

TEST_F(CrossCheckTest, DigestsAgreeWithPython) {
    // The explicit length 8 keeps the text after the NUL (3 + 1 + 4 bytes), and 1000 letters make
    // the digests run over many 64-byte blocks.
    const std::string inputs[] = {"",
                                  "a",
                                  "abc",
                                  "Assets/MainGame/Scripts/Lua",
                                  "中文",
                                  "ü€😀",
                                  std::string("nul\0byte", 8),
                                  std::string(1000, 'z')};
    // Inputs enter the script as hex, so NUL and non-ASCII bytes survive; Python accepts the
    // trailing comma in the list.
    std::string hexList;
    for (const auto& in : inputs)
        hexList += "'" + Hex::Encode(in, false) + "',";
    // Per input: md5, sha1, hmac-sha256, then StrToHash's number.
    std::string script =
        "import hashlib,hmac\n"
        "for h in [" +
        hexList +
        "]:\n"
        "  b = bytes.fromhex(h)\n"
        "  n = int.from_bytes(hashlib.md5(b).digest()[:4], 'little', signed=True)\n"
        "  n = n if n == -2**31 else abs(n)\n"
        "  print(hashlib.md5(b).hexdigest(), hashlib.sha1(b).hexdigest(),\n"
        "        hmac.new(b'" +
        std::string(HMAC_KEY) + "', b, hashlib.sha256).hexdigest(), n)\n";
    // The last column is the first four MD5 bytes as a little-endian signed int, made positive: FF
    // FF FF FF is -1 and prints as 1. -2**31 stays negative, as its absolute value does not fit in
    // 32 bits.
    WriteFile(dir.Path() / "digests.py", script);
    std::istringstream lines(Shell("python3 '" + (dir.Path() / "digests.py").string() + "'"));
    for (const auto& in : inputs) {
        // Declared inside the loop so that missing output leaves empty strings, which fail the
        // comparisons, instead of the previous input's values.
        std::string md5, sha1, hmac, number;
        lines >> md5 >> sha1 >> hmac >> number;
        EXPECT_EQ(MD5Util::ComputeMD5ForString(in), md5) << in;
        EXPECT_EQ(Sha1Util::Compute(in), sha1) << in;
        EXPECT_EQ(Sha256Util::Compute(in), hmac) << in;
        EXPECT_EQ(StringUtil::StrToHash(in), number) << in;
    }
}

}  // namespace
