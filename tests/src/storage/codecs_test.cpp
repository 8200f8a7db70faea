#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "base/exceptions.hpp"
#include "base/utf8.hpp"
#include "storage/aes_util.hpp"
#include "storage/base64.hpp"
#include "storage/base64_util.hpp"
#include "storage/codec_errors.hpp"
#include "storage/md5_util.hpp"
#include "storage/sha1_util.hpp"
#include "storage/sha256_util.hpp"
#include "storage/url_coder_util.hpp"
#include "storage_fixture.hpp"
#include "support/log_capture.hpp"

using namespace Core;
using ::testing::HasSubstr;
using namespace std::string_literals;

namespace {

using AesTest = StorageTest;

TEST_F(AesTest, RoundTripsWithFreshSaltAndIvEveryTime) {
    for (std::string text : {""s, "hello"s, "中文 ü \xF0\x9F\x98\x80"s, std::string(1000, 'x'), "a\0b"s}) {
        std::string first = AesUtil::EncryptString(text), second = AesUtil::EncryptString(text);
        EXPECT_NE(first, second);
        EXPECT_EQ(AesUtil::DecryptString(first), text);
        EXPECT_EQ(AesUtil::DecryptString(second), text);
        // Salt, IV, then the byte-order mark and the text padded to whole blocks.
        EXPECT_EQ(Base64::Decode(first).size(), 32 + ((3 + text.size()) / 16 + 1) * 16);
    }
    std::string explicitPassword = AesUtil::EncryptString("secret", "other");
    EXPECT_EQ(AesUtil::DecryptString(explicitPassword, "other"), "secret");
}

TEST_F(AesTest, BadInputRaisesAClearError) {
    const std::string good = AesUtil::EncryptString("some text to protect");
    const std::string bytes = Base64::Decode(good);
    // The 20-byte text ends in 12 padding bytes of 0x0c. In CBC the last byte of the block before the
    // last one is XORed into the last plaintext byte, so flipping it by 0x0c makes the padding byte 0:
    // invalid every time (flipping a byte of the last block itself leaves valid padding 1 time in 256).
    std::string flipped = bytes;
    flipped[flipped.size() - 17] ^= 0x0c;
    struct Case {
        std::string input;
        const char* message;
    };
    const Case cases[] = {
        {Base64::Encode(std::string(31, 'a')), "无效的加密数据"},
        {"", "无效的加密数据"},
        {"not base64!", "Invalid Base64: '!'"},
        {good.substr(0, good.size() - 1), "not a multiple of 4"},
        {Base64::Encode(bytes.substr(0, 40)), "whole number of 16-byte blocks"},
        {Base64::Encode(bytes.substr(0, 32)), "whole number of 16-byte blocks"},
        {Base64::Encode(flipped), "Padding is invalid"},
    };
    for (const auto& c : cases) {
        try {
            AesUtil::DecryptString(c.input);
            ADD_FAILURE() << "no error for " << c.input;
        } catch (const std::exception& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.input;
        }
    }
}

TEST_F(AesTest, WrongPasswordNeverYieldsTheText) {
    for (int i = 0; i < 20; ++i) {
        std::string cipher = AesUtil::EncryptString("the real text");
        try {
            EXPECT_NE(AesUtil::DecryptString(cipher, "wrong password"), "the real text");
        } catch (const CryptographicException& e) {
            EXPECT_THAT(e.what(), HasSubstr("Padding is invalid"));
        }
    }
}

TEST(AesWithoutSecrets, NamesTheMissingSetting) {
    TestSupport::TempDir dir;
    Engine::Runtime runtime(TestSupport::TestRuntimeOptions(dir));
    struct Case {
        std::function<void()> call;
        const char* setting;
        const char* variable;
    };
    const Case cases[] = {
        {[] { AesUtil::EncryptString("x"); }, "\"aesPassword\"", "KESTRUNE_AES_PASSWORD"},
        {[] { AesUtil::DecryptString("x"); }, "\"aesPassword\"", "KESTRUNE_AES_PASSWORD"},
        {[] { Sha256Util::Compute("x"); }, "\"hmacKey\"", "KESTRUNE_HMAC_KEY"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.setting;
        } catch (const Engine::InvalidOperationException& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.setting));
            EXPECT_THAT(e.what(), HasSubstr(c.variable));
        }
    }
    // An explicit password needs no setting.
    EXPECT_EQ(AesUtil::DecryptString(AesUtil::EncryptString("x", "p"), "p"), "x");
}

TEST(Base64UtilTest, ConvertsBetweenHexAndBase64) {
    TestSupport::LogCapture log;
    EXPECT_EQ(Base64Util::HexToBase64("0a-1b:2C 3d"), Base64::Encode("\x0a\x1b\x2c\x3d"));
    EXPECT_EQ(Base64Util::Base64ToHex(Base64Util::HexToBase64("0a-1b:2C 3d")), "0A1B2C3D");
    EXPECT_EQ(Base64Util::Base64ToHex("/w=="), "FF");
    EXPECT_EQ(Base64Util::Base64ToHex(""), "");
    EXPECT_EQ(Base64Util::HexToBase64(""), "");
    EXPECT_EQ(Base64Util::HexToBase64(" - "), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Base64UtilTest, BadInputLogsAndGivesEmpty) {
    struct Case {
        bool toHex;
        const char* input;
        const char* logged;
    };
    const Case cases[] = {
        {false, "abc", "16 进制转换错误: 16 进制字符串长度必须为偶数"},
        {false, "0a zz", "16 进制转换错误: invalid hex digit at position 3"},
        {true, "QQ=", "Base64 解码错误: Invalid Base64: length 3 is not a multiple of 4"},
        {true, "Q=Q=", "Base64 解码错误: Invalid Base64: data after the padding"},
        {true, "QQ\x01=", "Base64 解码错误: Invalid Base64: byte 0x01 at position 2"},
        {true, "Q===", "Base64 解码错误: Invalid Base64: more than two padding"},
    };
    for (const auto& c : cases) {
        TestSupport::LogCapture log;
        std::string result = c.toHex ? Base64Util::Base64ToHex(c.input) : Base64Util::HexToBase64(c.input);
        EXPECT_EQ(result, "") << c.input;
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.input;
        EXPECT_EQ(lines[0].type, Engine::LogType::Error);
        EXPECT_THAT(lines[0].message, HasSubstr(c.logged));
    }
}

TEST(Base64Test, DecodesStandardBase64AndIgnoresLineBreaks) {
    EXPECT_EQ(Base64::Decode("aGVsbG8="), "hello");
    EXPECT_EQ(Base64::Decode("aGVs\r\nbG8h"), "hello!");
    EXPECT_EQ(Base64::Decode("+/8="), "\xfb\xff");
    EXPECT_EQ(Base64::Encode("\xfb\xff"), "+/8=");
    EXPECT_THROW(Base64::Decode("-_8="), FormatException);  // the URL alphabet is not accepted
}

TEST(DigestTest, LowerCaseHexOfKnownVectors) {
    EXPECT_EQ(MD5Util::ComputeMD5ForString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Sha1Util::Compute("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    Engine::RuntimeOptions options;
    TestSupport::TempDir dir;
    options = TestSupport::TestRuntimeOptions(dir);
    options.settings.hmacKey = Engine::Secret("key");
    Engine::Runtime runtime(options);
    // RFC 4231-style vector computed with the key "key".
    EXPECT_EQ(Sha256Util::Compute("The quick brown fox jumps over the lazy dog"),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
}

TEST(UrlCoderTest, EncodesAndDecodes) {
    struct Case {
        std::string plain, encoded;
    };
    const Case roundTrips[] = {
        {"a b/ü", "a%20b%2F%C3%BC"}, {"AZaz09-._~", "AZaz09-._~"}, {"1+1=2&x", "1%2B1%3D2%26x"}, {"", ""},
        {"\x7f\x80"s, "%7F%80"},
    };
    for (const auto& c : roundTrips)
        EXPECT_EQ(UrlCoderUtil::Encode(c.plain), c.encoded) << c.plain;
    for (const auto& c : roundTrips) {
        if (c.plain != "\x7f\x80"s) {
            EXPECT_EQ(UrlCoderUtil::Decode(c.encoded), c.plain) << c.encoded;
        }
    }
    struct Decoding {
        std::string input, output;
    };
    const Decoding decodes[] = {
        {"100%", "100%"},  {"%zz", "%zz"}, {"%4", "%4"},      {"a+b", "a+b"}, {"%4a%4A", "JJ"},
        {"%FF", "\uFFFD"}, {"ü", "ü"},     {"%C3", "\uFFFD"}, {"%%41", "%A"}, {"%E4%B8%AD", "中"},
    };
    for (const auto& c : decodes)
        EXPECT_EQ(UrlCoderUtil::Decode(c.input), c.output) << c.input;
}

TEST(Utf8Test, DecodesByByteOrderMark) {
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFhi", "hi"},
        {"\xFF\xFEh\0i\0"s, "hi"},
        {"\xFE\xFF\0h\0i"s, "hi"},
        {"\xFF\xFE\0\0h\0\0\0"s, "h"},
        {"\0\0\xFE\xFF\0\0\0h"s, "h"},
        {"\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},  // a surrogate pair
        {"\xFF\xFE\x00\xD8"s, "\uFFFD"},                    // a lone surrogate
        {"plain", "plain"},
        {"a\xC0\xAFz", "a\uFFFD\uFFFDz"},  // an overlong form is two invalid bytes
        {"\xE4\xB8", "\uFFFD"},            // a truncated sequence is one
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Engine::Utf8::DecodeWithByteOrderMark(c.bytes), c.text);
}

}  // namespace
