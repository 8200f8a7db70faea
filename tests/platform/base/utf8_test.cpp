#include "base/utf8.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Each maximal ill-formed subpart becomes one U+FFFD; well-formed text, U+FFFD itself included, is kept.
TEST(Utf8Test, MalformedInputBecomesOneReplacementPerMaximalSubpart) {
    const struct {
        std::string bytes;
        std::u32string decoded;
    } cases[] = {
        {"plain", U"plain"},
        {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"\u00E9\u4E2D\U0001F600"},
        {"\xEF\xBF\xBD", U"\uFFFD"},  // a real U+FFFD stays
        {"a\x80z", U"a\uFFFDz"},      // stray continuation byte
        {"\xE4\xB8", U"\uFFFD"},      // truncated sequence: one subpart
        {"\xE4\xB8z", U"\uFFFDz"},
        {"\xC0\x80", U"\uFFFD\uFFFD"},                      // overlong NUL
        {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
        {"\xF0\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong four-byte form
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate U+D800
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xFF\xFE", U"\uFFFD\uFFFD"},
        {"nul\0in"s, U"nul\0in"s},  // a real NUL is a character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Engine::Utf8::Decode(c.bytes), c.decoded) << testing::PrintToString(c.bytes);
        const std::string clean = Engine::Utf8::Sanitize(c.bytes);
        EXPECT_EQ(clean, Engine::Utf8::Encode(c.decoded)) << testing::PrintToString(c.bytes);
        EXPECT_TRUE(Engine::Utf8::IsValid(clean));
        EXPECT_EQ(Engine::Utf8::IsValid(c.bytes), clean == c.bytes);
    }
    // Encoding never produces what cannot be decoded back.
    EXPECT_EQ(Engine::Utf8::Encode(U"\xD800\x110000"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
