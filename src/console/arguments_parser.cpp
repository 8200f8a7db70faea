/*
 * Turns argument text into typed values and type names into types. TryParse looks for a parser
 * registered for the exact type and, only if there is none, asks the fallbacks in the order they
 * were added. The constructor registers the built-in types; registering a parser also gives its
 * type a name, which GetParseType uses for the reverse lookup. Registrations are only ever added,
 * and the first one for a type stays.
 */
#include "console/arguments_parser.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "console/number_text.hpp"

namespace Core::Log {

namespace {

// A parse result as the function's output: the value, or the type's zero value on failure.
template <typename T>
bool Store(const std::optional<T>& v, Value& output) {
    // The output is written on failure too, so it never keeps an earlier value: text that is no
    // number leaves 0 of the requested type and returns false.
    output = Value::Of<T>(v.value_or(T{}));
    return v.has_value();
}

template <typename T>
bool ParseSignedAs(std::string_view input, Value& output) {
    // T's limits go into the parse because the cast below relies on the number already fitting;
    // for int8_t they are -128 and 127.
    auto v = NumberText::ParseSigned(input, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    return Store(v ? std::optional<T>(static_cast<T>(*v)) : std::nullopt, output);
}

template <typename T>
bool ParseUnsignedAs(std::string_view input, Value& output) {
    // Only an upper limit is needed, such as 255 for uint8_t, since the lower one is 0.
    auto v = NumberText::ParseUnsigned(input, std::numeric_limits<T>::max());
    return Store(v ? std::optional<T>(static_cast<T>(*v)) : std::nullopt, output);
}

// The one UTF-16 code unit a UTF-8 text stands for: a single code point of the basic plane. An
// ill-formed sequence reads as U+FFFD, as everywhere else.
std::optional<char16_t> SingleCodeUnit(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::size_t i = 0;
    const char32_t c = Engine::Utf8::Next(s, i);
    // `i` now stands behind the first code point, so anything left means more than one character:
    // "ab" stops at 1 of 2 and fails. A code point above 0xFFFF, such as U+1F600, would need two
    // UTF-16 units and fails as well.
    if (i != s.size() || c > 0xFFFF) return std::nullopt;
    return static_cast<char16_t>(c);
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    // Only A to Z change, whatever the locale; the bytes of multi-byte UTF-8 characters pass
    // through untouched.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

}  // namespace

// The order matters for names: GetBaseType returns the first match, so a type registered later
// under a built-in name does not hide the built-in one.
ArgumentsParser::ArgumentsParser() {
    RegisterParse(Type::Of<std::int32_t>(), &ArgumentsParser::ParseInt);
    RegisterParse(Type::Of<std::uint32_t>(), &ArgumentsParser::ParseUInt);
    RegisterParse(Type::Of<std::int64_t>(), &ArgumentsParser::ParseLong);
    RegisterParse(Type::Of<std::uint64_t>(), &ArgumentsParser::ParseULong);
    RegisterParse(Type::Of<std::int16_t>(), &ArgumentsParser::ParseShort);
    RegisterParse(Type::Of<std::uint16_t>(), &ArgumentsParser::ParseUShort);
    RegisterParse(Type::Of<std::uint8_t>(), &ArgumentsParser::ParseByte);
    RegisterParse(Type::Of<std::int8_t>(), &ArgumentsParser::ParseSByte);
    RegisterParse(Type::Of<float>(), &ArgumentsParser::ParseFloat);
    RegisterParse(Type::Of<double>(), &ArgumentsParser::ParseDouble);
    RegisterParse(Type::Of<Decimal>(), &ArgumentsParser::ParseDecimal);
    RegisterParse(Type::Of<char16_t>(), &ArgumentsParser::ParseChar);
    RegisterParse(Type::Of<std::string>(), &ArgumentsParser::ParseString);
    RegisterParse(Type::Of<bool>(), &ArgumentsParser::ParseBool);
}

// Asks a different list from the one TryParse uses. Support for a further family of types
// therefore needs both a contains fallback and a parse fallback, or the two methods will disagree.
bool ArgumentsParser::ContainsParse(Type type) const {
    if (parseFuncMap.contains(type)) return true;
    return std::any_of(containsFallbacks.begin(), containsFallbacks.end(),
                       [&](const ContainsFallback& f) { return f(type); });
}

bool ArgumentsParser::TryParse(std::string_view input, Type type, Value& output) const {
    // The registered parser's answer is final: when it rejects the input, no fallback is tried.
    if (auto it = parseFuncMap.find(type); it != parseFuncMap.end()) return it->second(input, output);
    for (const ParseFallback& fallback : parseFallbacks) {
        if (fallback(input, type, output)) return true;
    }
    // A fallback that failed may already have written to the output, so it is emptied here.
    output = Value();
    return false;
}

// A second parser for the same type is ignored without notice, so the built-in ones cannot be
// replaced.
void ArgumentsParser::RegisterParse(Type type, ParseArgumentFunc func) {
    if (parseFuncMap.contains(type)) return;
    parseFuncMap.emplace(type, std::move(func));
    RegisterTypeName(type);
}

void ArgumentsParser::RegisterTypeName(Type type) {
    RegisterTypeName(type, type.ShortName());
}

// The index holds positions in typeNameMap, which stay valid because entries are only appended.
// The position is taken before the append: after the constructor's 14 types, the next one gets 14.
// A custom name given before RegisterParse survives, since the name added there is then ignored.
void ArgumentsParser::RegisterTypeName(Type type, std::string name) {
    if (typeNameIndex.contains(type)) return;
    typeNameIndex.emplace(type, typeNameMap.size());
    typeNameMap.emplace_back(type, std::move(name));
}

std::string ArgumentsParser::GetParseTypeName(Type type) const {
    if (auto it = typeNameIndex.find(type); it != typeNameIndex.end()) return typeNameMap[it->second].second;
    return type.ShortName();
}

Type ArgumentsParser::GetParseType(std::string_view name) const {
    Type result;
    // A name ending in "[]" is an array: the part before the mark is looked up as the element
    // type. An unknown element gives no type, which GetArrayType passes on, so the warning below
    // covers both that and an element type without an array form.
    if (std::size_t mark = name.rfind("[]"); mark != std::string_view::npos) {
        result = GetArrayType(GetBaseType(name.substr(0, mark)));
    } else {
        result = GetBaseType(name);
    }
    if (result.IsNone()) Engine::Log::Warning(fmt::format("GetParseType is null,name:{0}", name));
    return result;
}

// Fallbacks are compared for equality, so adding the same one again neither repeats it nor changes
// its place in the order.
void ArgumentsParser::AddContainsFallback(ContainsFallback fallback) {
    if (std::find(containsFallbacks.begin(), containsFallbacks.end(), fallback) != containsFallbacks.end())
        return;
    containsFallbacks.push_back(std::move(fallback));
}

void ArgumentsParser::AddParseFallback(ParseFallback fallback) {
    if (std::find(parseFallbacks.begin(), parseFallbacks.end(), fallback) != parseFallbacks.end()) return;
    parseFallbacks.push_back(std::move(fallback));
}

// An exact, case-sensitive search in registration order.
Type ArgumentsParser::GetBaseType(std::string_view baseTypeName) const {
    for (const auto& [type, name] : typeNameMap) {
        if (name == baseTypeName) return type;
    }
    return Type();
}

// Only these five element types have an array form. Being able to parse a type is not enough: a
// short parses alone, but its array gives no type.
Type ArgumentsParser::GetArrayType(Type type) {
    if (type == Type::Of<std::int32_t>()) return Type::Of<std::vector<std::int32_t>>();
    if (type == Type::Of<float>()) return Type::Of<std::vector<float>>();
    if (type == Type::Of<std::int64_t>()) return Type::Of<std::vector<std::int64_t>>();
    if (type == Type::Of<bool>()) return Type::Of<std::vector<bool>>();
    if (type == Type::Of<std::string>()) return Type::Of<std::vector<std::string>>();
    return Type();
}

// The integer parsers differ only in the type whose limits apply; each is a plain function so that
// the constructor can register it.
bool ArgumentsParser::ParseInt(std::string_view input, Value& output) {
    return ParseSignedAs<std::int32_t>(input, output);
}
bool ArgumentsParser::ParseUInt(std::string_view input, Value& output) {
    return ParseUnsignedAs<std::uint32_t>(input, output);
}
bool ArgumentsParser::ParseLong(std::string_view input, Value& output) {
    return ParseSignedAs<std::int64_t>(input, output);
}
bool ArgumentsParser::ParseULong(std::string_view input, Value& output) {
    return ParseUnsignedAs<std::uint64_t>(input, output);
}
bool ArgumentsParser::ParseShort(std::string_view input, Value& output) {
    return ParseSignedAs<std::int16_t>(input, output);
}
bool ArgumentsParser::ParseUShort(std::string_view input, Value& output) {
    return ParseUnsignedAs<std::uint16_t>(input, output);
}
bool ArgumentsParser::ParseByte(std::string_view input, Value& output) {
    return ParseUnsignedAs<std::uint8_t>(input, output);
}
bool ArgumentsParser::ParseSByte(std::string_view input, Value& output) {
    return ParseSignedAs<std::int8_t>(input, output);
}

bool ArgumentsParser::ParseFloat(std::string_view input, Value& output) {
    return Store(NumberText::ParseFloat(input), output);
}

bool ArgumentsParser::ParseDouble(std::string_view input, Value& output) {
    return Store(NumberText::ParseDouble(input), output);
}

bool ArgumentsParser::ParseDecimal(std::string_view input, Value& output) {
    return Store(Decimal::Parse(input), output);
}

bool ArgumentsParser::ParseChar(std::string_view input, Value& output) {
    return Store(SingleCodeUnit(input), output);
}

// Accepts every input, including empty text, and copies it because `input` is only a view.
bool ArgumentsParser::ParseString(std::string_view input, Value& output) {
    output = Value::Of<std::string>(std::string(input));
    return true;
}

// "1" and "TRUE" give true; "0" and "False" give false and still count as parsed. Other text, such
// as "yes" or " true" with its blank, also stores false, so only the return value tells a parsed
// false from a failure.
bool ArgumentsParser::ParseBool(std::string_view input, Value& output) {
    const std::string lower = AsciiLower(input);
    const bool isTrue = input == "1" || lower == "true";
    output = Value::Of<bool>(isTrue);
    return isTrue || input == "0" || lower == "false";
}

}  // namespace Core::Log
