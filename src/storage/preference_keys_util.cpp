/*
 * Exports the current preference store as a JSON array of entries and imports such a text again.
 * Values travel as strings, and the numeric type of each entry says how to read them back. On
 * import, ParseLocalDataText turns the whole text into items through from_json before
 * SetLocalDataText writes the first one, so a malformed structure changes nothing in the store.
 * The import sets only the keys it lists and deletes none.
 */
#include "storage/preference_keys_util.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>

#include "base/exceptions.hpp"
#include "engine/preference_store.hpp"
#include "storage/json_util.hpp"

namespace Core {

namespace {

using ValueType = PreferenceKeysUtil::ValueType;
using ItemInfo = PreferenceKeysUtil::ItemInfo;

// Callers rely on this not returning: from_json dereferences its iterators right after the checks.
// ParseLocalDataText also relies on the exact prefix when it inserts the entry number.
[[noreturn]] void Malformed(const std::string& what) {
    throw Engine::ArgumentException("text", "Local data text: " + what);
}

// The number text without surrounding blanks or a leading "+", as number parsers of most languages take it.
std::string_view NumberText(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    // from_chars refuses a leading "+", so "+5" is passed on as "5". "+-5" keeps its plus and is
    // therefore refused, not read as -5.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    std::string_view s = NumberText(text);
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must fill the whole text and fit the type: for an int, "12abc", "3.5" and
    // "2147483648" all give nullopt, as does blank text.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

// The shortest text that from_chars reads back as the same float, whatever the locale: 0.1f gives
// "0.1".
std::string FloatText(float value) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

std::string PreferenceKeysUtil::ItemInfo::ToString() const {
    const char* name = nullptr;
    switch (type) {
        case ValueType::Unknown:
            name = "Unknown";
            break;
        case ValueType::Int:
            name = "Int";
            break;
        case ValueType::Float:
            name = "Float";
            break;
        case ValueType::String:
            name = "String";
            break;
    }
    // from_json can store a number that matches no enumerator; such a type is shown as that
    // number.
    std::string typeText = name ? name : std::to_string(static_cast<int>(type));
    return fmt::format("type:{},key:{},value:{}", typeText, key, value);
}

void to_json(JsonData& j, const ItemInfo& item) {
    j = JsonData::object();
    j["type"] = static_cast<int>(item.type);
    j["key"] = item.key;
    j["value"] = item.value;
}

// Members are found by name, so their order does not matter and extra ones are ignored. `item` may
// be partly filled when this throws.
void from_json(const JsonData& j, ItemInfo& item) {
    if (!j.is_object()) Malformed(fmt::format("an entry must be an object, but is {}", j.type_name()));
    auto type = j.find("type");
    // Only JSON integers count: 1.0 and "1" are both refused.
    if (type == j.end() || !type->is_number_integer()) {
        Malformed(type == j.end()
                      ? "member \"type\" is missing"
                      : fmt::format("member \"type\" must be an integer, but is {}", type->dump()));
    }
    std::int64_t number = type->get<std::int64_t>();
    // Numbers outside int range are no known type either; they are kept as Unknown and skipped.
    item.type =
        number >= INT32_MIN && number <= INT32_MAX ? static_cast<ValueType>(number) : ValueType::Unknown;
    // Both members must be strings, even for numeric types: a value of "5" is accepted, a bare 5
    // is refused.
    for (auto [name, field] : {std::pair{"key", &item.key}, std::pair{"value", &item.value}}) {
        auto member = j.find(name);
        if (member == j.end()) Malformed(fmt::format("member \"{}\" is missing", name));
        if (!member->is_string()) {
            Malformed(fmt::format("member \"{}\" must be a string, but is {}", name, member->type_name()));
        }
        *field = member->get<std::string>();
    }
}

// JSON null gives nullopt, while an empty array gives an empty vector. Everything else either
// yields all of its entries or throws.
std::optional<std::vector<ItemInfo>> PreferenceKeysUtil::ParseLocalDataText(std::string_view text) {
    JsonData json;
    try {
        json = JsonData::parse(text);
    } catch (const JsonData::exception& e) {
        // Syntax errors and numbers out of range; drop the library's "[json.exception.parse_error.101] "
        // prefix, the rest says what and where.
        std::string message = e.what();
        if (auto close = message.find("] "); close != std::string::npos) message.erase(0, close + 2);
        Malformed("not valid JSON: " + message);
    }
    if (json.is_null()) return std::nullopt;
    if (!json.is_array())
        Malformed(fmt::format("must be a JSON array of entries, but is {}", json.type_name()));
    std::vector<ItemInfo> items;
    items.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        try {
            items.push_back(json[i].get<ItemInfo>());
        } catch (const Engine::ArgumentException& e) {
            std::string message = e.what();
            // Puts the zero-based index behind the prefix that Malformed wrote, as in: Local data
            // text: entry 2: member "key" is missing.
            message.insert(std::string_view("Local data text: ").size(), fmt::format("entry {}: ", i));
            throw Engine::ArgumentException("text", message);
        }
    }
    return items;
}

std::string PreferenceKeysUtil::GetLocalDataText() {
    std::vector<ItemInfo> items;
    for (const auto& entry : Engine::PreferenceStore::Current().Entries()) {
        // The store's type number is carried over unchanged, so ValueType must use the same
        // numbers as the store for an export to import correctly.
        ItemInfo item{static_cast<ValueType>(entry.Type()), entry.key, {}};
        if (auto* i = std::get_if<int>(&entry.value)) {
            item.value = std::to_string(*i);
        } else if (auto* f = std::get_if<float>(&entry.value)) {
            item.value = FloatText(*f);
        } else {
            // Anything that is neither int nor float is taken to be a string; std::get would throw
            // std::bad_variant_access for another alternative.
            item.value = std::get<std::string>(entry.value);
        }
        items.push_back(std::move(item));
    }
    return JsonUtil::ToJson(items);
}

// Goes through the exported text, so the items are what a reader of that text would get, including
// U+FFFD in place of bytes that are not UTF-8. An empty store exports "[]" and gives an empty
// vector, not nullopt.
std::optional<std::vector<ItemInfo>> PreferenceKeysUtil::GetLocalData() {
    std::string text = GetLocalDataText();
    if (text.empty()) return std::nullopt;
    return ParseLocalDataText(text);
}

void PreferenceKeysUtil::SetLocalDataText(std::string_view text) {
    if (text.empty()) return;
    auto items = ParseLocalDataText(text);  // the whole text is checked before anything is written
    if (!items) return;
    auto& store = Engine::PreferenceStore::Current();
    for (const ItemInfo& item : *items) {
        switch (item.type) {
            case ValueType::Int:
                // A value that does not parse is skipped without an error, and the key keeps what
                // the store already holds: an Int entry with "3.5" writes nothing.
                if (auto v = ParseNumber<std::int32_t>(item.value)) store.SetInt(item.key, *v);
                break;
            case ValueType::Float:
                if (auto v = ParseNumber<float>(item.value)) store.SetFloat(item.key, *v);
                break;
            case ValueType::String:
                store.SetString(item.key, item.value);
                break;
            // Unknown and unlisted types are passed over, so one such entry does not stop the rest
            // from being imported.
            default:
                break;
        }
    }
}

}  // namespace Core
