// The Lua face of the module: argument checks, the current pb state behind upvalue 1, and the one
// place where C++ errors become Lua errors.
#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "luastack/stack_check.hpp"
#include "pb/pb.hpp"
#include "pb/pb_decode.hpp"
#include "pb/pb_encode.hpp"
#include "pb/pb_error.hpp"
#include "pb/pb_registry.hpp"
#include "pb/pb_state.hpp"
#include "pb/pb_values.hpp"

namespace LuaPb {

namespace {

// registry[kModuleKey] = the module table of this Lua state (a string key: light userdata keys do
// not hold every address on some 64-bit platforms).
const char* const kModuleKey = "kestrune.pb.module";
const char* const kStateMeta = "pb.State";

// The encoder's buffer is kept between calls up to this size; one huge message does not pin memory.
constexpr std::size_t kKeptBufferBytes = 1 << 20;

int CollectState(lua_State* L) {
    auto* r = static_cast<Registry*>(luaL_checkudata(L, 1, kStateMeta));
    if (r->luaData != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, r->luaData);
    r->~Registry();
    return 0;
}

int StateToString(lua_State* L) {
    lua_pushfstring(L, "pb.State: %p", lua_touserdata(L, 1));
    return 1;
}

int SetDefault(lua_State* L);

// Pushes a new, empty pb.State.
Registry* NewState(lua_State* L) {
    void* memory = lua_newuserdata(L, sizeof(Registry));
    auto* r = new (memory) Registry();
    if (luaL_newmetatable(L, kStateMeta)) {
        lua_pushcfunction(L, LuaStack::Checked<CollectState>);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, LuaStack::Checked<StateToString>);
        lua_setfield(L, -2, "__tostring");
        // Methods need the holder, which every module function has as upvalue 1.
        lua_createtable(L, 0, 1);
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_pushcclosure(L, LuaStack::Checked<SetDefault>, 1);
        lua_setfield(L, -2, "setdefault");
        lua_setfield(L, -2, "__index");
    }
    lua_setmetatable(L, -2);
    return r;
}

// Makes the pb.State on top of the stack current, popping it.
void MakeCurrent(lua_State* L, StateHolder& h) {
    h.current = static_cast<Registry*>(lua_touserdata(L, -1));
    if (h.ref != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, h.ref);
    h.ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

int CollectHolder(lua_State* L) {
    auto* h = static_cast<StateHolder*>(lua_touserdata(L, 1));
    if (h->ref != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, h->ref);
    h->ref = LUA_NOREF;
    h->current = nullptr;
    return 0;
}

std::string_view CheckName(lua_State* L, int arg, const char* function) {
    return CheckString(L, arg, function);
}

void CheckTable(lua_State* L, int arg, const char* function) {
    if (!lua_istable(L, arg)) ArgError(L, arg, function, "table");
}

[[noreturn]] void NoType(lua_State* L, std::string_view name) {
    luaL_error(L, "type '%s' does not exists", std::string(name).c_str());
    std::terminate();  // not reached: luaL_error does not return
}

[[noreturn]] void TypeNotFound(lua_State* L, std::string_view name) {
    luaL_error(L, "type not found: '%s'", std::string(name).c_str());
    std::terminate();
}

Type& CheckType(lua_State* L, int arg, const char* function) {
    std::string_view name = CheckName(L, arg, function);
    Type* t = Reg(L).FindType(name);
    if (!t) NoType(L, name);
    return *t;
}

void CheckIdle(lua_State* L, const char* function) {
    if (Holder(L).busy)
        luaL_error(L, "pb.%s: not allowed inside a hook, while encoding or decoding", function);
}

std::string PathText(const std::string& typeName, const PbError& e) {
    return typeName + e.path + ": " + e.message;
}

// Runs `work` with the state marked busy; a PbError or any other C++ exception becomes a Lua error
// raised after the handler has finished, so no C++ frame is skipped by the longjmp. `text` words a
// PbError.
template <class Work, class Text>
int Guarded(lua_State* L, Text&& text, Work&& work) {
    StateHolder& h = Holder(L);
    bool failed = false;
    ++h.busy;
    try {
        int n = work();
        --h.busy;
        return n;
    } catch (const PbError& e) {
        std::string message = text(e);
        lua_pushlstring(L, message.data(), message.size());
        failed = true;
    } catch (const std::bad_alloc&) {
        lua_pushliteral(L, "pb: out of memory");
        failed = true;
    } catch (const std::exception& e) {
        lua_pushfstring(L, "pb: %s", e.what());
        failed = true;
    }
    --h.busy;
    return failed ? lua_error(L) : 0;
}

// pb.load(bytes) -> true, #bytes + 1 | false, offset of what could not be read (1-based)
int LoadBytes(lua_State* L, std::string_view bytes) {
    CheckIdle(L, "load");
    std::string error;
    std::size_t offset = 0;
    bool ok = false;
    try {
        ok = Reg(L).Load(bytes, error, offset);
    } catch (const std::exception& e) {
        error = e.what();
    }
    lua_pushboolean(L, ok);
    lua_pushnumber(L, static_cast<lua_Number>(offset));
    return 2;
}

int Load(lua_State* L) {
    std::string_view bytes;
    if (!ToBytes(L, 1, bytes)) ArgError(L, 1, "load", "string");
    return LoadBytes(L, bytes);
}

}  // namespace

int LoadData(lua_State* L, std::string_view bytes) {
    return LoadBytes(L, bytes);
}

namespace {

int LoadFile(lua_State* L) {
    std::string path(CheckName(L, 1, "loadfile"));
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        lua_pushboolean(L, false);
        lua_pushfstring(L, "cannot open '%s'", path.c_str());
        return 2;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        lua_pushboolean(L, false);
        lua_pushfstring(L, "cannot read '%s'", path.c_str());
        return 2;
    }
    return LoadBytes(L, bytes);
}

// Encodes the table at `table` as `t`; leaves the bytes in `out`, or appends them to the pb.Buffer
// at `buffer` (when not 0) and leaves that on the stack top. `pack` leaves out `t`'s own encode
// hook and words errors as argument errors of pb.pack, whose arguments start at `firstValue`.
int EncodeTo(lua_State* L, const Type& t, int table, int buffer, bool pack = false, int firstValue = 0) {
    Registry& r = Reg(L);
    auto text = [&](const PbError& e) {
        if (!pack || e.topField < 0) return PathText(t.fullName, e);
        std::string where = e.path.empty() ? std::string() : e.path.substr(1) + ": ";
        return "bad argument #" + std::to_string(firstValue + e.topField) + " to 'pack' (" + where +
               e.message + ")";
    };
    return Guarded(L, text, [&] {
        if (buffer) {
            auto* target = static_cast<std::string*>(lua_touserdata(L, buffer));
            std::size_t mark = target->size();
            try {
                LuaPb::Encode(L, r, t, table, *target, !pack);
            } catch (...) {
                target->resize(mark);
                throw;
            }
            lua_pushvalue(L, buffer);
            return 1;
        }
        // A hook's own pb.encode must not write into the buffer of the encode that called it.
        std::string local;
        std::string& out = Holder(L).busy > 1 ? local : r.buffer;
        out.clear();
        LuaPb::Encode(L, r, t, table, out, !pack);
        lua_pushlstring(L, out.data(), out.size());
        if (out.capacity() > kKeptBufferBytes) std::string().swap(out);
        return 1;
    });
}

int Encode(lua_State* L) {
    const Type& t = CheckType(L, 1, "encode");
    CheckTable(L, 2, "encode");
    int buffer = 0;
    if (!lua_isnoneornil(L, 3)) {
        if (!luaL_testudata(L, 3, "pb.Buffer")) ArgError(L, 3, "encode", "pb.Buffer");
        buffer = 3;
    }
    return EncodeTo(L, t, 2, buffer);
}

// Decodes `bytes` as `t` into the table at `into` (0: a new one); the result is on the stack top.
int DecodeInto(lua_State* L, const Type& t, std::string_view bytes, int into) {
    bool fresh = into == 0;
    if (fresh) {
        lua_createtable(L, 0, static_cast<int>(std::min<std::size_t>(t.fields.size(), 32)));
    } else {
        lua_pushvalue(L, into);
    }
    int table = lua_gettop(L);
    Registry& r = Reg(L);
    return Guarded(
        L, [&](const PbError& e) { return PathText(t.fullName, e); },
        [&] {
            LuaPb::Decode(L, r, t, bytes, table, fresh);
            lua_settop(L, table);
            return 1;
        });
}

// The bytes of a string, slice or buffer argument. Those of a slice or buffer are copied: a hook
// run while decoding may change or delete it.
bool DataArgument(lua_State* L, int arg, std::string_view& bytes, std::string& copy) {
    if (!ToBytes(L, arg, bytes)) return false;
    if (lua_type(L, arg) != LUA_TSTRING) {
        copy.assign(bytes);
        bytes = copy;
    }
    return true;
}

}  // namespace

int DecodeData(lua_State* L, int typeArg, std::string_view bytes) {
    return DecodeInto(L, CheckType(L, typeArg, "decode"), bytes, 0);
}

namespace {

int Decode(lua_State* L) {
    const Type& t = CheckType(L, 1, "decode");
    std::string_view bytes;
    std::string copy;
    if (!lua_isnoneornil(L, 2) && !DataArgument(L, 2, bytes, copy)) ArgError(L, 2, "decode", "string");
    int into = 0;
    if (!lua_isnoneornil(L, 3)) {
        CheckTable(L, 3, "decode");
        into = 3;
    }
    return DecodeInto(L, t, bytes, into);
}

// pb.pack(type[, buffer], v1, v2, ...): the values of the fields in field-number order, nil to
// leave one out; into the pb.Buffer when one is given. The type's own encode hook does not run.
int Pack(lua_State* L) {
    const Type& t = CheckType(L, 1, "pack");
    int buffer = luaL_testudata(L, 2, "pb.Buffer") ? 2 : 0;
    int first = buffer ? 3 : 2;
    int top = lua_gettop(L);
    lua_createtable(L, 0, top - 1);
    int table = lua_gettop(L);
    for (std::size_t i = 0; i < t.fields.size() && static_cast<int>(i) + first <= top; ++i) {
        int arg = static_cast<int>(i) + first;
        if (lua_isnil(L, arg)) continue;
        lua_pushlstring(L, t.fields[i].name.data(), t.fields[i].name.size());
        lua_pushvalue(L, arg);
        lua_rawset(L, table);
    }
    return EncodeTo(L, t, table, buffer, true, first);
}

// What pb.unpack gives for a field the bytes do not hold: when the options fill in defaults, its
// default, and for a message field (repeated and map ones too) the empty message of its type.
void PushAbsent(lua_State* L, Registry& r, const Type& t, const Field& f) {
    DefaultsMode mode = r.options.defaults;
    if (mode == DefaultsMode::Auto) mode = t.proto3 ? DefaultsMode::Values : DefaultsMode::None;
    if (mode == DefaultsMode::None) {
        lua_pushnil(L);
    } else if (f.message) {
        if (f.message->defined) {
            PushEmptyMessage(L, r, *f.message);
        } else {
            lua_pushnil(L);
        }
    } else if (f.repeated || FillsDefault(f, t)) {
        PushDefault(L, f, r.options);
    } else {
        lua_pushnil(L);
    }
}

bool NamesType(lua_State* L, int arg) {
    return lua_type(L, arg) == LUA_TSTRING && Reg(L).FindType(lua_tostring(L, arg));
}

// pb.unpack(type, data[, field...]) (or pb.unpack(data, type, ...)): the decoded values of the
// named (or numbered) fields, or of every field in field-number order. The type's own hook does
// not run.
int Unpack(lua_State* L) {
    int typeArg = 1, dataArg = 2;
    if (!NamesType(L, 1) && NamesType(L, 2)) std::swap(typeArg, dataArg);
    const Type& t = CheckType(L, typeArg, "unpack");
    std::string_view bytes;
    std::string copy;
    if (!DataArgument(L, dataArg, bytes, copy)) ArgError(L, dataArg, "unpack", "string");
    int top = lua_gettop(L);
    lua_createtable(L, 0, static_cast<int>(std::min<std::size_t>(t.fields.size(), 32)));
    int table = lua_gettop(L);
    Registry& r = Reg(L);
    Guarded(
        L, [&](const PbError& e) { return PathText(t.fullName, e); },
        [&] {
            LuaPb::Decode(L, r, t, bytes, table, true, {.fill = false, .hook = false});
            return 0;
        });
    std::vector<const Field*> wanted;
    if (top > 2) {
        for (int arg = 3; arg <= top; ++arg) {
            wanted.push_back(lua_type(L, arg) == LUA_TNUMBER
                                 ? t.FindByNumber(static_cast<std::uint32_t>(lua_tointeger(L, arg)))
                                 : t.FindByName(CheckName(L, arg, "unpack")));
        }
    } else {
        for (const Field& f : t.fields)
            wanted.push_back(&f);
    }
    luaL_checkstack(L, static_cast<int>(wanted.size()) + 4, "too many results");
    for (const Field* f : wanted) {
        if (!f) {
            lua_pushnil(L);
            continue;
        }
        lua_pushlstring(L, f->name.data(), f->name.size());
        lua_rawget(L, table);
        if (lua_isnil(L, -1) && !(f->message && f->message->cleared)) {
            lua_pop(L, 1);
            Guarded(
                L, [&](const PbError& e) { return PathText(t.fullName, e); },
                [&] {
                    PushAbsent(L, r, t, *f);
                    return 0;
                });
        }
    }
    return static_cast<int>(wanted.size());
}

// pb.clear() | pb.clear(type) | pb.clear(type, field)
int Clear(lua_State* L) {
    CheckIdle(L, "clear");
    Registry& r = Reg(L);
    if (lua_isnoneornil(L, 1)) {
        r.Clear();
        PushLuaData(L, r);
        lua_pushnil(L);
        lua_setfield(L, -2, "hooks");
        lua_pushnil(L);
        lua_setfield(L, -2, "enchooks");
        return 0;
    }
    std::string_view name = CheckName(L, 1, "clear");
    if (!lua_isnoneornil(L, 2)) {
        r.ClearField(name, CheckName(L, 2, "clear"));
        return 0;
    }
    r.Clear(name);
    return 0;
}

void PushDotted(lua_State* L, const std::string& fullName) {
    lua_pushliteral(L, ".");
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_concat(L, 2);
}

int PushTypeInfo(lua_State* L, const std::string& dotted, const std::string& shortName, const char* kind) {
    lua_pushlstring(L, dotted.data(), dotted.size());
    lua_pushlstring(L, shortName.data(), shortName.size());
    lua_pushstring(L, kind);
    return 3;
}

// pb.type(name) -> ".pkg.Name", "Name", "message" | "map" | "enum"; nil when unknown.
int TypeInfo(lua_State* L) {
    std::string_view name = CheckName(L, 1, "type");
    Registry& r = Reg(L);
    if (const Type* t = r.FindType(name)) {
        PushDotted(L, t->fullName);
        lua_pushlstring(L, t->shortName.data(), t->shortName.size());
        lua_pushstring(L, t->mapEntry ? "map" : "message");
        return 3;
    }
    if (const EnumType* e = r.FindEnum(name)) {
        PushDotted(L, e->fullName);
        lua_pushlstring(L, e->shortName.data(), e->shortName.size());
        lua_pushliteral(L, "enum");
        return 3;
    }
    return 0;
}

// The iterator of pb.types: (_, previous name) -> the type after it in name order.
int NextType(lua_State* L) {
    const auto& sorted = Reg(L).Sorted();
    auto it = sorted.begin();
    if (!lua_isnoneornil(L, 2)) {
        std::string previous(CheckName(L, 2, "types"));
        it = std::lower_bound(
            sorted.begin(), sorted.end(), previous,
            [](const Registry::Entry& e, const std::string& name) { return e.dotted < name; });
        if (it == sorted.end() || it->dotted != previous) return 0;  // not a type: the iteration ends
        ++it;
    }
    if (it == sorted.end()) return 0;
    if (it->type) {
        return PushTypeInfo(L, it->dotted, it->type->shortName, it->type->mapEntry ? "map" : "message");
    }
    return PushTypeInfo(L, it->dotted, it->enumType->shortName, "enum");
}

// pb.types() -> iterator, nil, nil: for name, basename, kind in pb.types() do ... end
int Types(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, LuaStack::Checked<NextType>, 1);
    lua_pushnil(L);
    lua_pushnil(L);
    return 3;
}

const char* Label(const Field& f) {
    if (f.packed) return "packed";
    if (f.repeated) return "repeated";
    return f.required ? "required" : "optional";
}

// (name, number, type, default, label[, oneof name, oneof index]): type is the kind ("int32") or
// ".pkg.Type"; default is the descriptor's text of it ("12.5") or nil.
int PushFieldInfo(lua_State* L, const Type& t, const Field& f) {
    lua_pushlstring(L, f.name.data(), f.name.size());
    lua_pushinteger(L, static_cast<lua_Integer>(f.number));
    if (f.typeName.empty()) {
        lua_pushstring(L, KindName(f.kind));
    } else {
        PushDotted(L, f.typeName);
    }
    if (f.hasRawDefault) {
        lua_pushlstring(L, f.rawDefault.data(), f.rawDefault.size());
    } else {
        lua_pushnil(L);
    }
    lua_pushstring(L, Label(f));
    if (f.oneof < 0) return 5;
    const std::string& oneof = t.oneofs[static_cast<std::size_t>(f.oneof)];
    lua_pushlstring(L, oneof.data(), oneof.size());
    lua_pushinteger(L, f.oneof);
    return 7;
}

// pb.field(type, nameOrNumber) -> field information, or nothing.
int FieldInfo(lua_State* L) {
    const Type* t = Reg(L).FindType(CheckName(L, 1, "field"));
    if (!t) return 0;
    const Field* f = lua_type(L, 2) == LUA_TNUMBER
                         ? t->FindByNumber(static_cast<std::uint32_t>(luaL_checkinteger(L, 2)))
                         : t->FindByName(CheckName(L, 2, "field"));
    return f ? PushFieldInfo(L, *t, *f) : 0;
}

// The iterator of pb.fields: (type name, previous field or value name) -> the next one.
int NextField(lua_State* L) {
    std::string_view name = CheckName(L, 1, "fields");
    bool first = lua_isnoneornil(L, 2);
    std::string_view previous = first ? std::string_view() : CheckName(L, 2, "fields");
    Registry& r = Reg(L);
    if (const Type* t = r.FindType(name)) {
        std::size_t i = 0;
        if (!first) {
            const Field* f = t->FindByName(previous);
            if (!f) return 0;
            i = static_cast<std::size_t>(f - t->fields.data()) + 1;
        }
        return i < t->fields.size() ? PushFieldInfo(L, *t, t->fields[i]) : 0;
    }
    if (const EnumType* e = r.FindEnum(name)) {
        std::size_t i = 0;
        if (!first) {
            auto it = std::find_if(e->values.begin(), e->values.end(),
                                   [&](const auto& v) { return v.first == previous; });
            if (it == e->values.end()) return 0;
            i = static_cast<std::size_t>(it - e->values.begin()) + 1;
        }
        if (i >= e->values.size()) return 0;
        lua_pushlstring(L, e->values[i].first.data(), e->values[i].first.size());
        lua_pushnumber(L, e->values[i].second);
        return 2;
    }
    return 0;
}

// pb.fields(type) -> iterator over a message's fields (number order) or an enum's (name, number);
// nothing to iterate for an unknown type.
int Fields(lua_State* L) {
    CheckName(L, 1, "fields");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, LuaStack::Checked<NextField>, 1);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

// pb.enum(enumType, name) -> number; pb.enum(enumType, number) -> name; nothing when the type or
// the value is unknown.
int Enum(lua_State* L) {
    const EnumType* e = Reg(L).FindEnum(CheckName(L, 1, "enum"));
    if (!e) return 0;
    if (lua_type(L, 2) == LUA_TNUMBER) {
        auto it = e->byNumber.find(static_cast<std::int32_t>(lua_tointeger(L, 2)));
        if (it == e->byNumber.end() || it->first != lua_tonumber(L, 2)) return 0;
        lua_pushlstring(L, it->second.data(), it->second.size());
        return 1;
    }
    std::string_view value = CheckName(L, 2, "enum");
    auto it = e->byName.find(value);
    if (it != e->byName.end()) {
        lua_pushinteger(L, it->second);
        return 1;
    }
    std::uint64_t bits;
    if (!value.empty() && value.front() == '#' && ParseInteger(value, bits) && Fits32(bits)) {
        auto byNumber = e->byNumber.find(static_cast<std::int32_t>(bits));
        if (byNumber != e->byNumber.end()) {
            lua_pushlstring(L, byNumber->second.data(), byNumber->second.size());
            return 1;
        }
    }
    return 0;
}

// pb.defaults(type) -> the defaults table; pb.defaults(type, table | nil) sets (or drops) the table
// and returns the previous one. "*arr" ("*array") and "*map" name the metatables of decoded arrays
// and maps, empty tables at first.
int Defaults(lua_State* L) {
    std::string_view name = CheckName(L, 1, "defaults");
    Registry& r = Reg(L);
    bool setting = lua_gettop(L) >= 2;
    if (setting && !lua_isnil(L, 2)) CheckTable(L, 2, "defaults");
    if (name == "*arr" || name == "*array" || name == "*map") {
        const char* key = name == "*map" ? "*map" : "*arr";
        PushLuaData(L, r);
        int data = lua_gettop(L);
        lua_getfield(L, data, key);
        if (setting) {
            lua_pushvalue(L, 2);
            lua_setfield(L, data, key);
            (name == "*map" ? r.mapMeta : r.arrayMeta) = !lua_isnil(L, 2);
        }
        return 1;
    }
    const Type* found = r.FindType(name);
    if (!found) TypeNotFound(L, name);
    const Type& t = *found;
    PushDefaultsTable(L, r, t);
    if (setting) {
        PushLuaData(L, r);
        lua_getfield(L, -1, "defaults");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, "defaults");
        }
        lua_pushlstring(L, t.fullName.data(), t.fullName.size());
        lua_pushvalue(L, 2);
        lua_rawset(L, -3);
        lua_pop(L, 2);
        ++r.generation;
    }
    return 1;
}

// pb.hook / pb.encode_hook (type[, function | nil]) -> the previous hook.
int HookFunction(lua_State* L, const char* list, const char* function, bool decode) {
    std::string_view name = CheckName(L, 1, function);
    Registry& r = Reg(L);
    Type* t = r.FindType(name);
    EnumType* e = t ? nullptr : r.FindEnum(name);
    if (!t && !e) TypeNotFound(L, name);
    const std::string& full = t ? t->fullName : e->fullName;
    bool setting = lua_gettop(L) >= 2;
    if (setting && !lua_isnil(L, 2) && !lua_isfunction(L, 2)) ArgError(L, 2, function, "function");
    PushLuaData(L, r);
    int data = lua_gettop(L);
    lua_getfield(L, data, list);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, data, list);
    }
    int hooks = lua_gettop(L);
    lua_pushlstring(L, full.data(), full.size());
    lua_rawget(L, hooks);
    if (setting) {
        lua_pushlstring(L, full.data(), full.size());
        lua_pushvalue(L, 2);
        lua_rawset(L, hooks);
        bool on = !lua_isnil(L, 2);
        (decode ? (t ? t->decodeHook : e->decodeHook) : (t ? t->encodeHook : e->encodeHook)) = on;
    }
    return 1;
}

int Hook(lua_State* L) {
    return HookFunction(L, "hooks", "hook", true);
}
int EncodeHook(lua_State* L) {
    return HookFunction(L, "enchooks", "encode_hook", false);
}

// pb.typefmt(name): a field type name ("int32", as pb.field gives it) -> the format character
// pb.slice and pb.buffer read and write it with, and its type number; a format character -> the
// type name. A loaded message type gives "message" (no one character reads a message), a loaded
// enum "v"; anything else "!".
int TypeFormat(lua_State* L) {
    struct Row {
        const char* name;
        const char* format;
        int type;  // descriptor.proto's FieldDescriptorProto.Type, 0 for wire type names
    };
    static const Row rows[] = {
        {"double", "F", 1},  {"float", "f", 2},   {"int64", "I", 3},     {"uint64", "U", 4},
        {"int32", "i", 5},   {"fixed64", "X", 6}, {"fixed32", "x", 7},   {"bool", "b", 8},
        {"string", "t", 9},  {"group", "g", 10},  {"message", "S", 11},  {"bytes", "s", 12},
        {"uint32", "u", 13}, {"enum", "v", 14},   {"sfixed32", "y", 15}, {"sfixed64", "Y", 16},
        {"sint32", "j", 17}, {"sint64", "J", 18}, {"varint", "v", 0},    {"64bit", "q", 0},
        {"32bit", "d", 0},   {"gstart", "!", 0},  {"gend", "!", 0},
    };
    std::string_view name = CheckName(L, 1, "typefmt");
    if (name.size() == 1) {
        for (const Row& row : rows) {
            if (name == row.format && row.type != 0) {
                lua_pushstring(L, row.name);
                lua_pushinteger(L, row.type);
                return 2;
            }
        }
        for (const Row& row : rows) {
            if (name == row.format) {
                lua_pushstring(L, row.name);
                return 1;
            }
        }
        lua_pushliteral(L, "!");
        return 1;
    }
    // The name "message" is no field type: pb.field gives a message field's type by its name.
    for (const Row& row : rows) {
        if (name == row.name && row.type != 11) {
            lua_pushstring(L, row.format);
            if (row.type == 0) return 1;
            lua_pushinteger(L, row.type);
            return 2;
        }
    }
    Registry& r = Reg(L);
    if (r.FindType(name)) {
        lua_pushliteral(L, "message");
        lua_pushinteger(L, 11);
        return 2;
    }
    if (r.FindEnum(name)) {
        lua_pushliteral(L, "v");
        lua_pushinteger(L, 14);
        return 2;
    }
    lua_pushliteral(L, "!");
    return 1;
}

struct OptionSetting {
    const char* name;
    void (*apply)(Options&);
};

const OptionSetting kOptions[] = {
    {"enum_as_name", [](Options& o) { o.enumAsName = true; }},
    {"enum_as_value", [](Options& o) { o.enumAsName = false; }},
    {"int64_as_number", [](Options& o) { o.int64 = Int64Mode::Number; }},
    {"int64_as_string", [](Options& o) { o.int64 = Int64Mode::String; }},
    {"int64_as_hexstring", [](Options& o) { o.int64 = Int64Mode::HexString; }},
    {"auto_default_values", [](Options& o) { o.defaults = DefaultsMode::Auto; }},
    {"no_default_values", [](Options& o) { o.defaults = DefaultsMode::None; }},
    {"use_default_values", [](Options& o) { o.defaults = DefaultsMode::Values; }},
    {"use_default_metatable", [](Options& o) { o.defaults = DefaultsMode::Metatable; }},
    {"enable_hooks", [](Options& o) { o.hooks = true; }},
    {"disable_hooks", [](Options& o) { o.hooks = false; }},
    {"enable_enchooks", [](Options& o) { o.encodeHooks = true; }},
    {"disable_enchooks", [](Options& o) { o.encodeHooks = false; }},
    {"encode_default_values", [](Options& o) { o.encodeDefaults = true; }},
    {"no_encode_default_values", [](Options& o) { o.encodeDefaults = false; }},
    {"decode_default_array", [](Options& o) { o.decodeDefaultArray = true; }},
    {"no_decode_default_array", [](Options& o) { o.decodeDefaultArray = false; }},
    {"decode_default_message", [](Options& o) { o.decodeDefaultMessage = true; }},
    {"no_decode_default_message", [](Options& o) { o.decodeDefaultMessage = false; }},
    // Fields are always written in field-number order.
    {"encode_order", [](Options&) {}},
    {"no_encode_order", [](Options&) {}},
};

// pb.option(name): options it does not know are ignored, as scripts written for other versions
// of the module set them freely.
int Option(lua_State* L) {
    std::string_view name = CheckName(L, 1, "option");
    for (const OptionSetting& setting : kOptions) {
        if (name != setting.name) continue;
        setting.apply(Reg(L).options);
        ++Reg(L).generation;  // cached defaults tables hold values in the old form
        return 0;
    }
    return 0;
}

// pb.state() -> the current state; pb.state(state | nil) -> the previous one, after making `state`
// current (nil: none, a fresh one is made when next needed).
int State(lua_State* L) {
    StateHolder& h = Holder(L);
    if (lua_gettop(L) == 0) {
        Reg(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, h.ref);
        return 1;
    }
    if (!lua_isnil(L, 1)) luaL_checkudata(L, 1, kStateMeta);
    CheckIdle(L, "state");
    if (h.ref != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, h.ref);
    } else {
        lua_pushnil(L);
    }
    if (lua_isnil(L, 1)) {
        if (h.ref != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, h.ref);
        h.ref = LUA_NOREF;
        h.current = nullptr;
    } else {
        lua_pushvalue(L, 1);
        MakeCurrent(L, h);
    }
    return 1;
}

// state:setdefault() -> makes this state the current one and returns the previous one.
int SetDefault(lua_State* L) {
    luaL_checkudata(L, 1, kStateMeta);
    lua_settop(L, 1);
    return State(L);
}

const luaL_Reg kFunctions[] = {
    {"load", LuaStack::Checked<Load>},
    {"loadfile", LuaStack::Checked<LoadFile>},
    {"encode", LuaStack::Checked<Encode>},
    {"decode", LuaStack::Checked<Decode>},
    {"pack", LuaStack::Checked<Pack>},
    {"unpack", LuaStack::Checked<Unpack>},
    {"clear", LuaStack::Checked<Clear>},
    {"type", LuaStack::Checked<TypeInfo>},
    {"types", LuaStack::Checked<Types>},
    {"field", LuaStack::Checked<FieldInfo>},
    {"fields", LuaStack::Checked<Fields>},
    {"enum", LuaStack::Checked<Enum>},
    {"defaults", LuaStack::Checked<Defaults>},
    {"hook", LuaStack::Checked<Hook>},
    {"encode_hook", LuaStack::Checked<EncodeHook>},
    {"typefmt", LuaStack::Checked<TypeFormat>},
    {"option", LuaStack::Checked<Option>},
    {"state", LuaStack::Checked<State>},
    {"tohex", LuaStack::Checked<ToHex>},
    {"fromhex", LuaStack::Checked<FromHex>},
    {nullptr, nullptr},
};

}  // namespace

StateHolder& Holder(lua_State* L) {
    return *static_cast<StateHolder*>(lua_touserdata(L, lua_upvalueindex(1)));
}

Registry& Reg(lua_State* L) {
    StateHolder& h = Holder(L);
    if (!h.current) {
        NewState(L);
        MakeCurrent(L, h);
    }
    return *h.current;
}

void ArgError(lua_State* L, int arg, const char* function, const char* expected) {
    luaL_error(L, "bad argument #%d to 'pb.%s' (%s expected, got %s)", arg, function, expected,
               luaL_typename(L, arg));
    std::terminate();  // not reached
}

std::string_view CheckString(lua_State* L, int arg, const char* function) {
    if (lua_type(L, arg) != LUA_TSTRING) ArgError(L, arg, function, "string");
    std::size_t n;
    const char* s = lua_tolstring(L, arg, &n);
    return {s, n};
}

}  // namespace LuaPb

extern "C" int luaopen_pb(lua_State* L) {
    // Opening again (the host at start-up, then a script's require) returns the same module, so
    // the types loaded so far are kept.
    lua_getfield(L, LUA_REGISTRYINDEX, LuaPb::kModuleKey);
    if (lua_istable(L, -1)) return 1;
    lua_pop(L, 1);

    // The holder of the current state, shared by every function as upvalue 1.
    void* memory = lua_newuserdata(L, sizeof(LuaPb::StateHolder));
    new (memory) LuaPb::StateHolder();
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, LuaStack::Checked<LuaPb::CollectHolder>);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    int holder = lua_gettop(L);
    // luaL_openlib: package.loaded["pb"] and the global "pb", as 5.1 modules register themselves.
    lua_pushvalue(L, holder);
    luaL_openlib(L, "pb", LuaPb::kFunctions, 1);
    int pb = lua_gettop(L);
    LuaPb::OpenSubmodules(L, pb, holder);
    lua_remove(L, holder);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, LuaPb::kModuleKey);
    return 1;
}
