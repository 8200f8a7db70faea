#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/delegate.hpp"
#include "console/runtime_type.hpp"
#include "console/value.hpp"

namespace Core::Log {

// Converts one console token into a value of a requested type. Holds one parse function per known
// type, the name each type is known by in text (for scripts that name parameter types), and two
// ordered lists of fallbacks for types that have no parse function. It only grows.
class ArgumentsParser {
  public:
    // True when `input` was converted; `output` then holds the value.
    using ParseArgumentFunc = Engine::Delegate<bool(std::string_view input, Value& output)>;
    // True when the fallback can handle values of the type.
    using ContainsFallback = Engine::Delegate<bool(Type type)>;
    // True when the fallback handled the type for this input; `output` then holds the value.
    using ParseFallback = Engine::Delegate<bool(std::string_view input, Type type, Value& output)>;

    // Knows the fourteen basic types, each under its short name.
    ArgumentsParser();

    bool ContainsParse(Type type) const;
    // The type's parse function, else the first parse fallback that takes it; false with `output`
    // none when neither does. Errors raised by a parse function or fallback pass to the caller.
    bool TryParse(std::string_view input, Type type, Value& output) const;
    // First registration wins; a later one for the same type changes nothing, its name included.
    void RegisterParse(Type type, ParseArgumentFunc func);
    void RegisterTypeName(Type type);
    void RegisterTypeName(Type type, std::string name);
    // The name `type` is known by, else its short name.
    std::string GetParseTypeName(Type type) const;
    // The type known by `name`, or an array type for a name ending in "[]" (for Int32, Single, Int64,
    // Boolean and String only). None, with a warning in the engine log, when there is no such type.
    Type GetParseType(std::string_view name) const;
    // Appended once each; adding the same callable again keeps one entry.
    void AddContainsFallback(ContainsFallback fallback);
    void AddParseFallback(ParseFallback fallback);

  private:
    Type GetBaseType(std::string_view baseTypeName) const;
    static Type GetArrayType(Type type);

    static bool ParseInt(std::string_view input, Value& output);
    static bool ParseUInt(std::string_view input, Value& output);
    static bool ParseLong(std::string_view input, Value& output);
    static bool ParseULong(std::string_view input, Value& output);
    static bool ParseShort(std::string_view input, Value& output);
    static bool ParseUShort(std::string_view input, Value& output);
    static bool ParseByte(std::string_view input, Value& output);
    static bool ParseSByte(std::string_view input, Value& output);
    static bool ParseFloat(std::string_view input, Value& output);
    static bool ParseDouble(std::string_view input, Value& output);
    static bool ParseDecimal(std::string_view input, Value& output);
    static bool ParseChar(std::string_view input, Value& output);
    static bool ParseString(std::string_view input, Value& output);
    static bool ParseBool(std::string_view input, Value& output);

    std::unordered_map<Type, ParseArgumentFunc> parseFuncMap;
    // Insertion order matters: a name given to two types finds the earlier one.
    std::vector<std::pair<Type, std::string>> typeNameMap;
    std::unordered_map<Type, std::size_t> typeNameIndex;
    std::vector<ContainsFallback> containsFallbacks;
    std::vector<ParseFallback> parseFallbacks;
};

}  // namespace Core::Log
