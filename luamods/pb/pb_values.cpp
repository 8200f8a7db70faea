/*
 * Turns field values, enum numbers and field defaults into Lua values on the stack, and classifies
 * field kinds for the wire. Hooks and default tables live in one Lua table per registry, held by a
 * reference in the registry, and PushLuaData is the way in to it for both CallHook and
 * PushDefaultsTable. PushDefaultsTable picks fields with FillsDefault, converts them with
 * PushDefault and caches the result until the registry's generation changes. The Push functions
 * leave one more value on the stack, while CallHook keeps the height and may swap the top value.
 */
#include "pb/pb_values.hpp"

#include <cstdio>
#include <string>

#include "pb/pb_error.hpp"

namespace LuaPb {

// The kind's number is the index, unchecked, so the 19 names must stay in the order of the
// enumerators, 0 to 18.
const char* KindName(Kind kind) {
    static const char* const names[] = {"<unknown>", "double",   "float",   "int64",  "uint64",
                                        "int32",     "fixed64",  "fixed32", "bool",   "string",
                                        "group",     "message",  "bytes",   "uint32", "enum",
                                        "sfixed32",  "sfixed64", "sint32",  "sint64"};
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
        case Kind::Unknown:
            return NoWire;
        // The remaining integer kinds, bool and enum. A kind added later also lands here unless it
        // gets its own case.
        default:
            return Varint;
    }
}

// Packed elements follow each other without tags, so kinds that carry their own length or end
// marker are out; bool and enum qualify.
bool IsPackable(Kind kind) {
    return kind != Kind::String && kind != Kind::Bytes && kind != Kind::Message && kind != Kind::Group &&
           kind != Kind::Unknown;
}

// Double is not listed although it takes eight bytes on the wire: a Lua number holds it exactly,
// so the int64 option does not concern it.
bool Is64Bit(Kind kind) {
    return kind == Kind::Int64 || kind == Kind::UInt64 || kind == Kind::SInt64 || kind == Kind::Fixed64 ||
           kind == Kind::SFixed64;
}

void PushEnum(lua_State* L, const EnumType* e, std::uint64_t bits, const Options& options) {
    // The range test comes before the cast, which keeps only the low 32 bits: 0x100000001 would
    // otherwise turn into 1 and get that value's name.
    if (options.enumAsName && e && Fits32(bits)) {
        auto it = e->byNumber.find(static_cast<std::int32_t>(bits));
        if (it != e->byNumber.end()) {
            lua_pushlstring(L, it->second.data(), it->second.size());
            return;
        }
    }
    PushBits(L, bits, options.int64);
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
            if (f.hasExplicitDefault) {
                // Written by name; as a number when that is asked for and the enum knows it.
                const EnumType* e = f.enumType;
                // Without an enum type the iterator is just a placeholder; the test below checks e
                // first, so it is never compared.
                auto it = e ? e->byName.find(f.defaultText) : decltype(e->byName.end()){};
                if (!options.enumAsName && e && it != e->byName.end()) {
                    lua_pushnumber(L, it->second);
                } else {
                    lua_pushlstring(L, f.defaultText.data(), f.defaultText.size());
                }
            } else {
                // Zero goes through PushEnum, so it too comes out as a name when names are on and
                // the enum has a value 0.
                PushEnum(L, f.enumType, 0, options);
            }
            break;
        case Kind::Message:
        case Kind::Group:
        case Kind::Unknown:
            lua_pushnil(L);
            break;
    }
}

bool FillsDefault(const Field& f, const Type& t) {
    // Checked before the syntax, so even an explicit proto2 default is not filled in for a oneof
    // member.
    if (f.repeated || f.message || f.oneof >= 0) return false;
    return t.proto3 ? !f.presence : f.hasExplicitDefault;
}

void PushLuaData(lua_State* L, Registry& r) {
    if (r.luaData != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, r.luaData);
        return;
    }
    lua_newtable(L);
    lua_newtable(L);
    lua_setfield(L, -2, "*arr");
    lua_newtable(L);
    lua_setfield(L, -2, "*map");
    // luaL_ref pops what it stores, so a copy is handed over and the table itself stays as the
    // result.
    lua_pushvalue(L, -1);
    r.luaData = luaL_ref(L, LUA_REGISTRYINDEX);
}

namespace {

// luaData.<name>, created empty on first use.
void PushSubtable(lua_State* L, int data, const char* name) {
    // The index must be absolute, since the pushes below would shift a relative one. Anything but
    // a table under the name is replaced.
    lua_getfield(L, data, name);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, data, name);
}

}  // namespace

void CallHook(lua_State* L, Registry& r, const char* list, const std::string& typeName) {
    if (!lua_checkstack(L, 6)) throw PbError("", "Lua stack exhausted");
    PushLuaData(L, r);
    lua_getfield(L, -1, list);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    lua_pushlstring(L, typeName.data(), typeName.size());
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 3);
        return;
    }
    // The hook overwrites the luaData slot, which leaves only the list above it to pop.
    lua_replace(L, -3);  // value, hook, list
    lua_pop(L, 1);
    lua_pushvalue(L, -2);  // value, hook, value
    // A protected call keeps a Lua error from jumping over the C++ frames; it becomes a PbError
    // once the stack is back to the value alone.
    if (lua_pcall(L, 1, 1, 0) != 0) {
        // Copied before the pop, because Lua may free the string once it is off the stack.
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)";
        lua_pop(L, 1);
        throw PbError("", "hook of '" + typeName + "' failed: " + message);
    }
    // Only nil keeps the old value; a hook that returns false replaces it with false.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
    } else {
        lua_replace(L, -2);
    }
}

void PushDefaultsTable(lua_State* L, Registry& r, const Type& t) {
    PushLuaData(L, r);
    int data = lua_gettop(L);
    PushSubtable(L, data, "defaults");
    lua_pushlstring(L, t.fullName.data(), t.fullName.size());
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        // Built tables: {[1] = generation they were built in, [type name] = table}.
        PushSubtable(L, data, "built");
        int built = lua_gettop(L);
        lua_rawgeti(L, built, 1);
        // A new table has no entry 1, which reads as 0. Tables built in generation 3 are stale
        // once the registry is at 4.
        bool stale = lua_tonumber(L, -1) != static_cast<lua_Number>(r.generation);
        lua_pop(L, 1);
        if (stale) {
            // Popping first puts the new table in the same slot, so the index in built stays
            // right. All cached types are dropped together.
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushnumber(L, static_cast<lua_Number>(r.generation));
            lua_rawseti(L, -2, 1);
            lua_pushvalue(L, -1);
            lua_setfield(L, data, "built");
        }
        lua_pushlstring(L, t.fullName.data(), t.fullName.size());
        lua_rawget(L, built);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_createtable(L, 0, static_cast<int>(t.fields.size()));
            for (const Field& f : t.fields) {
                if (!FillsDefault(f, t)) continue;
                lua_pushlstring(L, f.name.data(), f.name.size());
                PushDefault(L, f, r.options);
                lua_rawset(L, -3);
            }
            lua_pushlstring(L, t.fullName.data(), t.fullName.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, built);
        }
        // Either way the defaults table is now on top, as in the branch where a script had set
        // one.
        lua_remove(L, built);
    }
    lua_pushliteral(L, "__index");
    // A raw read sees only the table's own __index, and one set by a script is kept.
    lua_rawget(L, -2);
    bool has = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!has) {
        lua_pushvalue(L, -1);
        lua_setfield(L, -2, "__index");
    }
    // The result takes the slot of luaData and the rest is cut off, for a net push of one.
    lua_replace(L, data);
    lua_settop(L, data);
}

}  // namespace LuaPb
