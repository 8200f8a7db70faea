#include "pb/pb_values.hpp"

#include <cstdio>

namespace LuaPb {

namespace {

constexpr std::int64_t kExactLimit = std::int64_t{1} << 53;
char defaultsCacheKey;

void PushHex(lua_State* L, bool negative, std::uint64_t magnitude) {
    char text[24];
    int n = std::snprintf(text, sizeof text, "%s0x%llx", negative ? "-" : "",
                          static_cast<unsigned long long>(magnitude));
    lua_pushlstring(L, text, static_cast<std::size_t>(n));
}

}  // namespace

const char* KindName(Kind kind) {
    static const char* const names[] = {
        "",      "double",  "float", "int64",  "uint64", "int32",    "fixed64",  "fixed32", "bool",  "string",
        "group", "message", "bytes", "uint32", "enum",   "sfixed32", "sfixed64", "sint32",  "sint64"};
    return names[static_cast<int>(kind)];
}

Wire NaturalWire(Kind kind) {
    switch (kind) {
        case Kind::Double:
        case Kind::Fixed64:
        case Kind::SFixed64:
            return Fixed64Wire;
        case Kind::Float:
        case Kind::Fixed32:
        case Kind::SFixed32:
            return Fixed32Wire;
        case Kind::String:
        case Kind::Bytes:
        case Kind::Message:
            return Len;
        case Kind::Group:
            return StartGroup;
        default:
            return Varint;
    }
}

bool IsPackable(Kind kind) {
    return kind != Kind::String && kind != Kind::Bytes && kind != Kind::Message && kind != Kind::Group;
}

bool Is64Bit(Kind kind) {
    return kind == Kind::Int64 || kind == Kind::UInt64 || kind == Kind::SInt64 || kind == Kind::Fixed64 ||
           kind == Kind::SFixed64;
}

void PushInt64(lua_State* L, std::int64_t v, Int64Mode mode) {
    if (mode == Int64Mode::Number && v <= kExactLimit && v >= -kExactLimit) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
    } else if (mode == Int64Mode::HexString) {
        std::uint64_t magnitude = v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
        PushHex(L, v < 0, magnitude);
    } else {
        char text[24];
        int n = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
        lua_pushlstring(L, text, static_cast<std::size_t>(n));
    }
}

void PushUInt64(lua_State* L, std::uint64_t v, Int64Mode mode) {
    if (mode == Int64Mode::Number && v <= static_cast<std::uint64_t>(kExactLimit)) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
    } else if (mode == Int64Mode::HexString) {
        PushHex(L, false, v);
    } else {
        char text[24];
        int n = std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(v));
        lua_pushlstring(L, text, static_cast<std::size_t>(n));
    }
}

bool ParseInteger(std::string_view text, bool isSigned, std::uint64_t& bits) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        if (magnitude > (UINT64_MAX - digit) / base) return false;
        magnitude = magnitude * base + digit;
    }
    if (isSigned) {
        constexpr std::uint64_t limit = std::uint64_t{1} << 63;
        if (negative ? magnitude > limit : magnitude >= limit) return false;
        bits = negative ? ~magnitude + 1 : magnitude;
    } else {
        if (negative && magnitude != 0) return false;
        bits = magnitude;
    }
    return true;
}

void PushEnum(lua_State* L, const EnumType* e, std::int32_t number, const Options& options) {
    if (options.enumAsName && e) {
        auto it = e->byNumber.find(number);
        if (it != e->byNumber.end()) {
            lua_pushlstring(L, it->second.data(), it->second.size());
            return;
        }
    }
    lua_pushnumber(L, number);
}

void PushDefault(lua_State* L, const Field& f, const Options& options) {
    switch (f.kind) {
        case Kind::Double:
        case Kind::Float:
            lua_pushnumber(L, f.defNumber);
            break;
        case Kind::Int32:
        case Kind::SInt32:
        case Kind::SFixed32:
            lua_pushnumber(L, static_cast<lua_Number>(f.defInt));
            break;
        case Kind::UInt32:
        case Kind::Fixed32:
            lua_pushnumber(L, static_cast<lua_Number>(f.defUInt));
            break;
        case Kind::Int64:
        case Kind::SInt64:
        case Kind::SFixed64:
            PushInt64(L, f.defInt, options.int64);
            break;
        case Kind::UInt64:
        case Kind::Fixed64:
            PushUInt64(L, f.defUInt, options.int64);
            break;
        case Kind::Bool:
            lua_pushboolean(L, f.defBool);
            break;
        case Kind::String:
        case Kind::Bytes:
            lua_pushlstring(L, f.defString.data(), f.defString.size());
            break;
        case Kind::Enum:
            PushEnum(L, f.enumType, static_cast<std::int32_t>(f.defInt), options);
            break;
        case Kind::Message:
        case Kind::Group:
            lua_pushnil(L);
            break;
    }
}

bool FillsDefault(const Field& f, const Type& t, DefaultsMode mode) {
    if (f.repeated || f.message || f.oneof >= 0) return false;
    switch (mode) {
        case DefaultsMode::None:
            return false;
        case DefaultsMode::Auto:
            return t.proto3 && !f.presence;
        case DefaultsMode::Values:
        case DefaultsMode::Metatable:
            return true;
    }
    return false;
}

void PushDefaultsTable(lua_State* L, Registry& r, const Type& t, bool metatable) {
    // registry[&defaultsCacheKey] = {[1] = generation, [typeName] = defaults, [defaults] = meta}
    lua_pushlightuserdata(L, &defaultsCacheKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool stale = !lua_istable(L, -1);
    if (!stale) {
        lua_rawgeti(L, -1, 1);
        stale = lua_tonumber(L, -1) != static_cast<lua_Number>(r.generation);
        lua_pop(L, 1);
    }
    if (stale) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushnumber(L, static_cast<lua_Number>(r.generation));
        lua_rawseti(L, -2, 1);
        lua_pushlightuserdata(L, &defaultsCacheKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    int cache = lua_gettop(L);
    lua_pushlstring(L, t.fullName.data(), t.fullName.size());
    lua_rawget(L, cache);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, static_cast<int>(t.fields.size()));
        for (const Field& f : t.fields) {
            if (!FillsDefault(f, t, DefaultsMode::Values)) continue;
            lua_pushlstring(L, f.name.data(), f.name.size());
            PushDefault(L, f, r.options);
            lua_rawset(L, -3);
        }
        lua_pushlstring(L, t.fullName.data(), t.fullName.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, cache);
        lua_pushvalue(L, -1);
        lua_createtable(L, 0, 1);
        lua_pushvalue(L, -3);
        lua_setfield(L, -2, "__index");
        lua_rawset(L, cache);
    }
    if (metatable) {
        lua_rawget(L, cache);
    }
    lua_remove(L, cache);
}

}  // namespace LuaPb
