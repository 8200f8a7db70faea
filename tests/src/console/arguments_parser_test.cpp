/*
 * Checks how console text becomes typed values and how type names map to types. A table of tokens
 * goes through TryParse one at a time, giving either an exact value or a refusal. The remaining
 * tests work on a parser of their own, so registrations made in one cannot reach another. They fix
 * the precedence rules: what was registered first wins, and fallbacks are asked in the order they
 * were added.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "console/arguments_parser.hpp"
#include "support/log_capture.hpp"

using namespace Core::Log;

namespace {

// One token and its outcome. Failing rows leave the expected value empty, as nothing is compared
// for them.
struct ParseCase {
    Type type;
    std::string input;
    bool ok;
    Value expected;  // checked when ok
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a row in its
// output, for example "Int32 '300'", in place of a dump of the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.type.ShortName() << " '" << c.input << "'";
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

// The output value is compared only after a success; what a refused token leaves in it is not
// checked here.
TEST_P(ParseTest, ConvertsTheWholeToken) {
    const ParseCase& c = GetParam();
    ArgumentsParser parser;
    Value out;
    EXPECT_EQ(parser.TryParse(c.input, c.type, out), c.ok);
    if (c.ok) {
        EXPECT_EQ(out, c.expected) << out.ToString();
    }
}

// Dereferences the parse result without a check, so the text must be a valid decimal.
Decimal Dec(std::string_view text) {
    return *Decimal::Parse(text);
}

// Many integer rows sit on a limit or one past it: 2147483647 fits an Int32 and 2147483648 does
// not. For unsigned types the value counts, not the sign, so "-0" passes and "-1" fails. A float
// too large is refused (1e39), while one too small becomes zero (1e-50). In the first long decimal
// the 29th digit, 9, rounds the 8 before it up to 9; in the second, a final 5 is an exact tie, so
// the even 2 stays. A cut-off UTF-8 sequence counts as one replacement character.
INSTANTIATE_TEST_SUITE_P(
    BasicTypes, ParseTest,
    ::testing::Values(
        // Integers: white space around, a sign, digits; no point, exponent or hex; range checked.
        ParseCase{Type::Of<std::int32_t>(), "300", true, Value::Of<std::int32_t>(300)},
        ParseCase{Type::Of<std::int32_t>(), " \t-42 ", true, Value::Of<std::int32_t>(-42)},
        ParseCase{Type::Of<std::int32_t>(), "+7", true, Value::Of<std::int32_t>(7)},
        ParseCase{Type::Of<std::int32_t>(), "2147483647", true, Value::Of<std::int32_t>(2147483647)},
        ParseCase{Type::Of<std::int32_t>(), "-2147483648", true, Value::Of<std::int32_t>(INT32_MIN)},
        ParseCase{Type::Of<std::int32_t>(), "2147483648", false, {}},
        ParseCase{Type::Of<std::int32_t>(), "1.0", false, {}},
        ParseCase{Type::Of<std::int32_t>(), "1e3", false, {}},
        ParseCase{Type::Of<std::int32_t>(), "0x10", false, {}},
        ParseCase{Type::Of<std::int32_t>(), "", false, {}},
        ParseCase{Type::Of<std::int32_t>(), "-", false, {}},
        ParseCase{Type::Of<std::int32_t>(), "1 2", false, {}},
        ParseCase{Type::Of<std::int32_t>(), "99999999999999999999999", false, {}},
        ParseCase{Type::Of<std::uint32_t>(), "4294967295", true, Value::Of<std::uint32_t>(4294967295u)},
        ParseCase{Type::Of<std::uint32_t>(), "-1", false, {}},
        ParseCase{Type::Of<std::uint32_t>(), "-0", true, Value::Of<std::uint32_t>(0)},
        ParseCase{Type::Of<std::int64_t>(), "-9223372036854775808", true, Value::Of<std::int64_t>(INT64_MIN)},
        ParseCase{Type::Of<std::int64_t>(), "9223372036854775808", false, {}},
        ParseCase{Type::Of<std::uint64_t>(), "18446744073709551615", true,
                  Value::Of<std::uint64_t>(UINT64_MAX)},
        ParseCase{Type::Of<std::uint64_t>(), "18446744073709551616", false, {}},
        ParseCase{Type::Of<std::int16_t>(), "-32768", true, Value::Of<std::int16_t>(-32768)},
        ParseCase{Type::Of<std::int16_t>(), "32768", false, {}},
        ParseCase{Type::Of<std::uint16_t>(), "65535", true, Value::Of<std::uint16_t>(65535)},
        ParseCase{Type::Of<std::uint8_t>(), "255", true, Value::Of<std::uint8_t>(255)},
        ParseCase{Type::Of<std::uint8_t>(), "300", false, {}},
        ParseCase{Type::Of<std::int8_t>(), "-128", true, Value::Of<std::int8_t>(-128)},
        ParseCase{Type::Of<std::int8_t>(), "128", false, {}},
        // Floating point.
        ParseCase{Type::Of<float>(), "1.5", true, Value::Of(1.5f)},
        ParseCase{Type::Of<float>(), " -2.5e2 ", true, Value::Of(-250.0f)},
        ParseCase{Type::Of<float>(), ".5", true, Value::Of(0.5f)},
        ParseCase{Type::Of<float>(), "5.", true, Value::Of(5.0f)},
        ParseCase{Type::Of<float>(), "+1E-1", true, Value::Of(0.1f)},
        ParseCase{Type::Of<float>(), ".", false, {}}, ParseCase{Type::Of<float>(), "1e", false, {}},
        ParseCase{Type::Of<float>(), "nan", false, {}}, ParseCase{Type::Of<float>(), "1e39", false, {}},
        ParseCase{Type::Of<float>(), "1e-50", true, Value::Of(0.0f)},
        ParseCase{Type::Of<double>(), "1e300", true, Value::Of(1e300)},
        ParseCase{Type::Of<double>(), "1e999", false, {}},
        // Decimal: no exponent.
        ParseCase{Type::Of<Decimal>(), "12.50", true, Value::Of(Dec("12.5"))},
        ParseCase{Type::Of<Decimal>(), "-0.001", true, Value::Of(Dec("-0.001"))},
        ParseCase{Type::Of<Decimal>(), "1e3", false, {}}, ParseCase{Type::Of<Decimal>(), ".", false, {}},
        // Digits beyond the 28-digit scale round half to even.
        ParseCase{Type::Of<Decimal>(), "0.12345678901234567890123456789", true,
                  Value::Of(Dec("0.1234567890123456789012345679"))},
        ParseCase{Type::Of<Decimal>(), "0.00000000000000000000000000025", true,
                  Value::Of(Dec("0.0000000000000000000000000002"))},
        ParseCase{Type::Of<Decimal>(), "79228162514264337593543950335", true,
                  Value::Of(Dec("79228162514264337593543950335"))},
        ParseCase{Type::Of<Decimal>(), "79228162514264337593543950336", false, {}},
        // Char: exactly one UTF-16 code unit.
        ParseCase{Type::Of<char16_t>(), "a", true, Value::Of(u'a')},
        ParseCase{Type::Of<char16_t>(), "\xC3\xA9", true, Value::Of(u'\u00E9')},
        ParseCase{Type::Of<char16_t>(), "\xE4\xB8\xAD", true, Value::Of(u'\u4E2D')},
        ParseCase{Type::Of<char16_t>(), "ab", false, {}}, ParseCase{Type::Of<char16_t>(), "", false, {}},
        ParseCase{Type::Of<char16_t>(), "\xF0\x9F\x98\x80", false, {}},       // needs two code units
        ParseCase{Type::Of<char16_t>(), "\xFF", true, Value::Of(u'\uFFFD')},  // malformed: U+FFFD
        ParseCase{Type::Of<char16_t>(), "\xE4\xB8", true, Value::Of(u'\uFFFD')},
        ParseCase{Type::Of<char16_t>(), "\xC0\x80", false, {}},  // two ill-formed bytes, two characters
        // String always succeeds, the empty token included.
        ParseCase{Type::Of<std::string>(), "", true, Value::Of(std::string())},
        ParseCase{Type::Of<std::string>(), " x ", true, Value::Of(std::string(" x "))},
        // Boolean: "1", "0", true/false in any case; no trimming.
        ParseCase{Type::Of<bool>(), "TRUE", true, Value::Of(true)},
        ParseCase{Type::Of<bool>(), "False", true, Value::Of(false)},
        ParseCase{Type::Of<bool>(), "1", true, Value::Of(true)},
        ParseCase{Type::Of<bool>(), "0", true, Value::Of(false)},
        ParseCase{Type::Of<bool>(), "yes", false, {}}, ParseCase{Type::Of<bool>(), "2", false, {}},
        ParseCase{Type::Of<bool>(), "", false, {}}, ParseCase{Type::Of<bool>(), " 1", false, {}}));

// Covers both directions of the name table, with the log watched for complaints.
TEST(ArgumentsParser, TypeNamesAndArrayNames) {
    ArgumentsParser parser;
    TestSupport::LogCapture log;
    EXPECT_EQ(parser.GetParseType("Int32"), Type::Of<std::int32_t>());
    EXPECT_EQ(parser.GetParseType("Int32[]"), Type::Of<std::vector<std::int32_t>>());
    EXPECT_EQ(parser.GetParseType("Single[]"), Type::Of<std::vector<float>>());
    EXPECT_EQ(parser.GetParseType("Int64[]"), Type::Of<std::vector<std::int64_t>>());
    EXPECT_EQ(parser.GetParseType("Boolean[]"), Type::Of<std::vector<bool>>());
    EXPECT_EQ(parser.GetParseType("String[]"), Type::Of<std::vector<std::string>>());
    EXPECT_EQ(parser.GetParseType("Decimal"), Type::Of<Decimal>());
    // Known names must resolve silently. This also gives the loop below an empty log to start
    // from.
    EXPECT_EQ(log.Lines().size(), 0u);

    // Arrays exist for some element types and for one level, so "Char[]" and "Int32[][]" are
    // unknown, as is the C++ spelling "int". Vector3 is unknown to a bare parser, although the one
    // inside a Commander knows it.
    for (const char* name : {"Char[]", "int", "Int32[][]", "", "Vector3"}) {
        EXPECT_TRUE(parser.GetParseType(name).IsNone()) << name;
        const auto messages = log.Messages();
        // Whole messages are compared, not parts of them. For the empty name the expected text is
        // just the prefix, which the three earlier messages also contain, so a substring search
        // would count too many.
        EXPECT_EQ(
            std::count(messages.begin(), messages.end(), std::string("GetParseType is null,name:") + name), 1)
            << name;
    }
    EXPECT_EQ(parser.GetParseTypeName(Type::Of<std::int32_t>()), "Int32");
    EXPECT_EQ(parser.GetParseTypeName(Type::Of<std::vector<std::int32_t>>()), "Int32[]");
}

// Later registrations for a type that already has a parser and a name are dropped without an
// error.
TEST(ArgumentsParser, FirstRegistrationAndFirstNameWin) {
    ArgumentsParser parser;
    const Type i32 = Type::Of<std::int32_t>();
    // This replacement would turn any token into -1, so "5" giving 5 below proves that the
    // built-in parser is still in use.
    parser.RegisterParse(i32, [](std::string_view, Value& out) {
        out = Value::Of<std::int32_t>(-1);
        return true;
    });
    parser.RegisterTypeName(i32, "Integer");
    Value out;
    ASSERT_TRUE(parser.TryParse("5", i32, out));
    EXPECT_EQ(out, Value::Of<std::int32_t>(5));
    EXPECT_EQ(parser.GetParseTypeName(i32), "Int32");

    // A second type under a taken name is found only after the first.
    enum class Mode { A };
    // Names need not be unique. Mode reports "Int32" as its own name, but looking up "Int32" still
    // gives the integer type, so the way back from name to type can lead to a different type.
    parser.RegisterTypeName(Type::Of<Mode>(), "Int32");
    EXPECT_EQ(parser.GetParseType("Int32"), i32);
    EXPECT_EQ(parser.GetParseTypeName(Type::Of<Mode>()), "Int32");
}

// ContainsParse and TryParse have separate fallback lists: one answers whether a type is
// supported, the other does the conversion.
TEST(ArgumentsParser, FallbacksAreAskedInOrderOnceEach) {
    ArgumentsParser parser;
    enum class Custom { X };
    const Type custom = Type::Of<Custom>();
    std::vector<std::string> asked;
    ArgumentsParser::ContainsFallback no = [&](Type) {
        asked.push_back("no");
        return false;
    };
    ArgumentsParser::ContainsFallback yes = [&](Type t) {
        asked.push_back("yes");
        return t == custom;
    };
    // The same fallback is added twice on purpose; the single "no" in the record below shows that
    // the duplicate is dropped.
    parser.AddContainsFallback(no);
    parser.AddContainsFallback(no);
    parser.AddContainsFallback(yes);
    EXPECT_TRUE(parser.ContainsParse(custom));
    EXPECT_EQ(asked, (std::vector<std::string>{"no", "yes"}));
    // Both fallbacks answer false for bool, so a true result has to come from the built-in
    // parsers.
    EXPECT_TRUE(parser.ContainsParse(Type::Of<bool>()));

    // Starts with a value so that the clearing is visible. The type is claimed by a contains
    // fallback, but no parse fallback exists yet, so the conversion fails and the output is reset
    // to none.
    Value out = Value::Of(1);
    EXPECT_FALSE(parser.TryParse("x", custom, out));
    EXPECT_TRUE(out.IsNone());

    // An exception from a parse fallback passes through TryParse; it is not turned into a false
    // result.
    parser.AddParseFallback([](std::string_view, Type, Value&) -> bool { throw std::runtime_error("boom"); });
    EXPECT_THROW(parser.TryParse("x", custom, out), std::runtime_error);
}

}  // namespace
