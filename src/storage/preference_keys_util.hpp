#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/engine_type_bindings.hpp"

namespace Core {

// Lists every entry of the preference store with its type, and writes such a list back, as the local
// data text: a JSON array of {"type": <ValueType number>, "key": "...", "value": "<value as text>"}.
class PreferenceKeysUtil {
  public:
    enum class ValueType : int { Unknown = 0, Int = 1, Float = 2, String = 3 };

    struct ItemInfo {
        ValueType type = ValueType::Unknown;
        std::string key;
        std::string value;

        // "type:{0},key:{1},value:{2}"; a type number outside the enumeration is written as the number.
        std::string ToString() const;
        bool operator==(const ItemInfo&) const = default;

        friend void to_json(JsonData& j, const ItemInfo& item);
        // Members other than "type", "key" and "value" are skipped. Throws Engine::ArgumentException
        // naming the member that is missing or of the wrong type.
        friend void from_json(const JsonData& j, ItemInfo& item);
    };

    // Every entry of the preference store; none when the listing is empty text.
    static std::optional<std::vector<ItemInfo>> GetLocalData();
    // The local data text of every entry of the preference store (values not yet saved included).
    static std::string GetLocalDataText();
    // Writes the entries of a local data text into the preference store, without saving: an Int entry
    // whose value is a 32-bit integer, a Float entry whose value is a number, any String entry; other
    // entries are skipped. Empty text or JSON null does nothing. Text that is not valid JSON or not a
    // list of entries throws Engine::ArgumentException saying where, and nothing is written.
    static void SetLocalDataText(std::string_view text);

    // Reads a local data text (see SetLocalDataText for the errors); JSON null gives none.
    static std::optional<std::vector<ItemInfo>> ParseLocalDataText(std::string_view text);
};

}  // namespace Core
