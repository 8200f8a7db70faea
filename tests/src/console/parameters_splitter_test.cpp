/*
 * Runs console command lines through the parameter splitter and checks the tokens that come out. A
 * table of cases feeds one parameterised test, which compares both the returned flag and the
 * output vector. The plain tests after it call the delimiter helpers directly and then split very
 * long input with one splitter, so a second call must not depend on what the first left behind.
 */
#include <gtest/gtest.h>

#include "console/parameters_splitter.hpp"

using Core::Log::ParametersSplitter;

namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> tokens;  // empty: splitting fails
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesTheTokens) {
    ParametersSplitter splitter;
    // The vector starts with an old entry so that a failed split is seen to empty it: for the text
    // "" the expected list is {} and "stale" must be gone.
    std::vector<std::string> args{"stale"};
    const bool ok = splitter.TrySplitParameters(GetParam().text, args);
    EXPECT_EQ(ok, !GetParam().tokens.empty());
    EXPECT_EQ(args, GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(SplitCase{"help", {"help"}}, SplitCase{"  help  ", {"help"}}, SplitCase{"", {}},
                      SplitCase{"  , ,", {}}, SplitCase{"cmd 1 2", {"cmd", "1", "2"}},
                      SplitCase{"cmd 1,2", {"cmd", "1", "2"}}, SplitCase{"cmd 1, 2", {"cmd", "1", "2"}},
                      // A later space wins over an earlier comma.
                      SplitCase{"cmd 1,2 x", {"cmd", "1,2", "x"}}, SplitCase{"a, b", {"a", "b"}},
                      SplitCase{"say \"hello world\"", {"say", "hello world"}},
                      SplitCase{"say 'a b'c", {"say", "a b", "c"}}, SplitCase{"v (1,2,3)", {"v", "1,2,3"}},
                      SplitCase{"set {a{b}c} x", {"set", "a{b}c", "x"}},
                      SplitCase{"set [1,2", {"set", "1,2"}}, SplitCase{"cmd \"\" x", {"cmd", "", "x"}},
                      // Other bracket kinds do not nest; quotes never nest.
                      SplitCase{"(a[b)c]", {"a[b", "c]"}}, SplitCase{"\"a\"b\"", {"a", "b\""}},
                      // Group openers inside an ungrouped token are ordinary; a backslash escapes nothing.
                      SplitCase{"a\"b", {"a\"b"}}, SplitCase{"x \\\"y z\\\"", {"x", "\\\"y", "z\\\""}},
                      SplitCase{"[[1,2],[3]]", {"[1,2],[3]"}}, SplitCase{"cmd (", {"cmd", ""}},
                      SplitCase{"cmd 1,", {"cmd", "1"}}, SplitCase{"a,,b c", {"a,,b", "c"}},
                      SplitCase{",a", {"a"}}));

TEST(ParametersSplitter, FindDelimiterPrefersAnyLaterSpaceToAnEarlierComma) {
    ParametersSplitter splitter;
    // In "a,b c" the comma is at 1 and the space at 3, so 3 is returned. With no delimiter the
    // result is the text's length, 3 for "abc".
    EXPECT_EQ(splitter.FindDelimiter("a,b c", 1), 3u);
    EXPECT_EQ(splitter.FindDelimiter("a,b,c", 1), 1u);
    EXPECT_EQ(splitter.FindDelimiter("abc", 1), 3u);
    EXPECT_TRUE(splitter.IsDelimiter(' '));
    EXPECT_TRUE(splitter.IsDelimiter(','));
    EXPECT_FALSE(splitter.IsDelimiter(';'));
}

TEST(ParametersSplitter, LongAndDeeplyNestedTextSplitsWithoutRecursion) {
    ParametersSplitter splitter;
    std::vector<std::string> args;
    // The group holds 400000 braces; the outer pair is stripped as the delimiters of the token,
    // which leaves 399998.
    std::string nested = "cmd " + std::string(200000, '{') + std::string(200000, '}');
    ASSERT_TRUE(splitter.TrySplitParameters(nested, args));
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1].size(), 399998u);

    // The text ends in a comma, which adds no empty token. The vector still holds the two tokens
    // from above, so a split that appended would give 100002.
    std::string commas;
    for (int i = 0; i < 100000; ++i)
        commas += "1,";
    ASSERT_TRUE(splitter.TrySplitParameters(commas, args));
    EXPECT_EQ(args.size(), 100000u);
}

}  // namespace
