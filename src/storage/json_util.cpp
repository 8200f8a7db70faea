#include "storage/json_util.hpp"

namespace Core {

JsonData JsonUtil::ToObject(std::string_view json) {
    if (json.empty()) return nullptr;
    return Parse(json);
}

JsonData JsonUtil::Parse(std::string_view json) {
    return JsonData::parse(json);
}

std::string JsonUtil::Write(const JsonData& value, bool isPretty) {
    // Text that is not UTF-8 (Lua strings may hold any bytes) is written with U+FFFD, not refused.
    return value.dump(isPretty ? 4 : -1, ' ', false, JsonData::error_handler_t::replace);
}

}  // namespace Core
