#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "storage/engine_type_bindings.hpp"

namespace Core {

// The host's one entry to the JSON reader and writer. Any type the JSON library can convert serves
// (a to_json/from_json pair beside the type); the engine value types are written by
// EngineTypeBindings. Errors of the library (nlohmann::json::exception) reach the caller.
struct JsonUtil {
    // The compact form, or the indented form when `isPretty`.
    template <typename T>
    static std::string ToJson(const T& obj, bool isPretty = false) {
        return Write(JsonData(obj), isPretty);
    }
    // A null object gives no text.
    template <typename T>
    static std::optional<std::string> ToJson(const T* obj, bool isPretty = false) {
        if (!obj) return std::nullopt;
        return ToJson(*obj, isPretty);
    }
    static std::optional<std::string> ToJson(std::nullptr_t, bool = false) { return std::nullopt; }

    // Empty text gives T's default (empty for pointers and optionals, zeroed for plain structures).
    template <typename T>
    static T ToObject(std::string_view json) {
        if (json.empty()) return T{};
        return Parse(json).template get<T>();
    }
    // The generic tree; empty text gives null.
    static JsonData ToObject(std::string_view json);

    static std::string Write(const JsonData& value, bool isPretty);

  private:
    static JsonData Parse(std::string_view json);
};

}  // namespace Core
