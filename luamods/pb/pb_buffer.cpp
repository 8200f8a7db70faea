// pb.buffer: writing wire-format bytes value by value.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "luastack/stack_check.hpp"
#include "pb/pb_integers.hpp"
#include "pb/pb_lowlevel.hpp"
#include "pb/pb_state.hpp"
#include "pb/pb_wire.hpp"

namespace LuaPb {

namespace {

// The returned reference points into the userdata block itself, so it holds only while that
// userdata stays reachable, here as an argument on the stack. Any other value raises a Lua error.
std::string& CheckBuffer(lua_State* L, int arg = 1) {
    return *static_cast<std::string*>(luaL_checkudata(L, arg, kBufferMeta));
}

// Lua frees the userdata block by itself but knows nothing of the string built in it, so the
// destructor has to be called by hand to release the string's own storage.
int BufferGc(lua_State* L) {
    using String = std::string;
    static_cast<String*>(lua_touserdata(L, 1))->~String();
    return 0;
}

// pb.buffer.new(...): a buffer holding its arguments (strings, buffers, slices) one after another.
int BufferNew(lua_State* L) {
    // Read before the userdata is pushed, so that AppendAll covers just the caller's arguments and
    // not the new buffer.
    int top = lua_gettop(L);
    // The string is constructed before the metatable is attached, so the finalizer cannot meet raw
    // memory. The metatable in turn comes before AppendAll, so an error there leaves the string to
    // the collector.
    auto* b = new (lua_newuserdata(L, sizeof(std::string))) std::string();
    luaL_getmetatable(L, kBufferMeta);
    lua_setmetatable(L, -2);
    int self = lua_gettop(L);
    AppendAll(L, *b, 1, top, "buffer.new");
    lua_settop(L, self);
    return 1;
}

// pb.buffer(...) calls pb.buffer.new(...): the module table comes first.
int BufferCall(lua_State* L) {
    // Dropping the table moves the real arguments down to index 1, where BufferNew starts reading.
    lua_remove(L, 1);
    return BufferNew(L);
}

int BufferDelete(lua_State* L) {
    // Swapping with an empty temporary hands the old storage to that temporary, which frees it at
    // the end of the statement. The buffer stays a valid empty string that can be written again
    // and finalized later.
    std::string().swap(CheckBuffer(L));
    return 0;
}

int BufferToString(lua_State* L) {
    // This is the address of the string object in the userdata, not of its bytes, so it stays the
    // same while the buffer grows.
    lua_pushfstring(L, "pb.Buffer: %p", static_cast<void*>(&CheckBuffer(L)));
    return 1;
}

int BufferLen(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(CheckBuffer(L).size()));
    return 1;
}

int BufferReset(lua_State* L) {
    std::string& b = CheckBuffer(L);
    b.clear();
    AppendAll(L, b, 2, lua_gettop(L), "buffer.reset");
    // Cuts the stack back to the buffer itself, which is the result, so calls can be chained.
    lua_settop(L, 1);
    return 1;
}

int BufferResult(lua_State* L) {
    std::string& b = CheckBuffer(L);
    std::size_t from, to;
    Range(L, 2, b.size(), from, to);
    // The range is half-open: from 2 and to 5 give the three bytes at offsets 2, 3 and 4. They are
    // copied into a Lua string and the buffer keeps its content.
    lua_pushlstring(L, b.data() + from, to - from);
    return 1;
}

// Encodes into a temporary first because a varint's size depends on its value: 3 takes one byte,
// 300 takes two. The insert then moves everything from `at` onwards up by that size.
void InsertVarint(std::string& b, std::size_t at, std::uint64_t v) {
    std::string bytes;
    WireOut::Varint(bytes, v);
    b.insert(at, bytes);
}

// Used for the wording of errors in Typed and Number only; it has no part in how a value is
// encoded.
const char* TypeOf(char c) {
    switch (c) {
        case 'i':
            return "int32";
        case 'u':
            return "uint32";
        case 'j':
            return "sint32";
        case 'x':
            return "fixed32";
        case 'y':
            return "sfixed32";
        case 'I':
            return "int64";
        case 'U':
            return "uint64";
        case 'J':
            return "sint64";
        case 'X':
            return "fixed64";
        case 'Y':
            return "sfixed64";
        case 'f':
            return "float";
        case 'F':
            return "double";
        default:
            return "bytes";
    }
}

// Appends straight to the caller's string, so when a value raises an error, the bytes of the
// values before it are already in the buffer.
class Packer {
  public:
    Packer(lua_State* L, std::string& out) : L_(L), out_(out) {}

    // One argument per value character; "(...)" wraps what it writes in a length prefix, "#" takes
    // a 0-based offset and inserts there the length of everything after it.
    void Run(std::string_view fmt, int arg) {
        // Offsets at which the still open parentheses began, innermost last.
        std::vector<std::size_t> open;
        for (char c : fmt) {
            switch (c) {
                case ' ':
                    continue;
                case '(':
                    open.push_back(out_.size());
                    continue;
                case ')': {
                    if (open.empty()) Fail("unexpected ')' in format");
                    std::size_t at = open.back();
                    open.pop_back();
                    // With 2 bytes in the buffer at "(" and 3 written since, `at` is 2 and the
                    // size 5, so a 3 is inserted at offset 2. Inner pairs close first and insert
                    // at or after the outer offset, so that offset stays right and the outer
                    // length counts the inner prefix.
                    InsertVarint(out_, at, out_.size() - at);
                    continue;
                }
                default:
                    // Value characters, "#" among them, use up an argument; spaces and parentheses
                    // do not.
                    Value(c, arg++);
            }
        }
        if (!open.empty()) Fail("unmatch '(' in format");
    }

  private:
    [[noreturn]] void Fail(const char* message) {
        luaL_error(L_, "pb.buffer.pack: %s", message);
        // luaL_error does not return but is declared to return int, so this call is what keeps the
        // [[noreturn]] promise for the compiler.
        std::terminate();  // not reached
    }

    // A raw integer ('v', 'd', 'q', '#'): a number or an integer text.
    std::uint64_t Raw(int arg) {
        std::uint64_t bits = 0;
        switch (ReadInteger(L_, arg, true, bits)) {
            case IntegerRead::Ok:
                return bits;
            case IntegerRead::NotNumber:
                luaL_error(L_, "pb.buffer.pack: number/string expected, got %s", luaL_typename(L_, arg));
                break;
            case IntegerRead::BadText:
                luaL_error(L_, "pb.buffer.pack: integer format error: '%s'", lua_tostring(L_, arg));
                break;
            case IntegerRead::NoInteger:
                Fail("number has no integer representation");
        }
        return 0;
    }

    // An integer of a field type: what a field of that type takes; 32-bit types keep the low bits.
    std::uint64_t Typed(char c, int arg) {
        std::uint64_t bits = 0;
        // The flag is false just for 'U' and 'X', the unsigned 64-bit types. The unsigned 32-bit
        // 'u' and 'x' are read like the signed ones, and Value cuts them to 32 bits.
        IntegerRead read = ReadInteger(L_, arg, c != 'U' && c != 'X', bits);
        if (read == IntegerRead::NoInteger) Fail("number has no integer representation");
        if (read != IntegerRead::Ok) {
            luaL_error(L_, "pb.buffer.pack: number/'#number' expected for type '%s', got %s", TypeOf(c),
                       luaL_typename(L_, arg));
        }
        return bits;
    }

    double Number(char c, int arg) {
        // lua_isnumber also accepts a string that converts to a number, so "1.5" passes and
        // lua_tonumber converts it.
        if (!lua_isnumber(L_, arg)) {
            luaL_error(L_, "pb.buffer.pack: number expected for type '%s', got %s", TypeOf(c),
                       luaL_typename(L_, arg));
        }
        return lua_tonumber(L_, arg);
    }

    void Value(char c, int arg) {
        switch (c) {
            case 'v':
                WireOut::Varint(out_, Raw(arg));
                break;
            case 'd':
                WireOut::Fixed32(out_, static_cast<std::uint32_t>(Raw(arg)));
                break;
            case 'q':
                WireOut::Fixed64(out_, Raw(arg));
                break;
            case 'i':
                // Going through int32 extends the sign to 64 bits, as protobuf wants for int32: -1
                // becomes a varint of ten bytes.
                WireOut::Varint(out_, static_cast<std::uint64_t>(static_cast<std::int32_t>(Typed(c, arg))));
                break;
            case 'u':
                // Here the upper half is zero instead: -1 is written as 4294967295, in five bytes.
                WireOut::Varint(out_, static_cast<std::uint32_t>(Typed(c, arg)));
                break;
            case 'j':
                // ZigZag keeps small negative numbers short: -1 becomes 1 and 1 becomes 2, one
                // byte each.
                WireOut::Varint(out_, WireOut::ZigZag32(static_cast<std::int32_t>(Typed(c, arg))));
                break;
            case 'x':
            case 'y':
                WireOut::Fixed32(out_, static_cast<std::uint32_t>(Typed(c, arg)));
                break;
            case 'I':
            case 'U':
                WireOut::Varint(out_, Typed(c, arg));
                break;
            case 'J':
                WireOut::Varint(out_, WireOut::ZigZag64(static_cast<std::int64_t>(Typed(c, arg))));
                break;
            case 'X':
            case 'Y':
                WireOut::Fixed64(out_, Typed(c, arg));
                break;
            case 'b': {
                // Zero counts as true in Lua, so numbers are compared with 0 explicitly. Other
                // values follow Lua truth: nil gives 0, and even the string "0" gives 1.
                bool b =
                    lua_type(L_, arg) == LUA_TNUMBER ? lua_tonumber(L_, arg) != 0 : lua_toboolean(L_, arg);
                out_.push_back(b ? 1 : 0);
                break;
            }
            case 'f': {
                // Narrowed to float before its bits are copied, so precision beyond a float is
                // lost here; 'F' keeps the whole double.
                auto f = static_cast<float>(Number(c, arg));
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                WireOut::Fixed32(out_, bits);
                break;
            }
            case 'F': {
                double d = Number(c, arg);
                std::uint64_t bits;
                std::memcpy(&bits, &d, 8);
                WireOut::Fixed64(out_, bits);
                break;
            }
            case 's':
            case 't':
            case 'S':
            case 'c': {
                std::string_view bytes;
                if (!ToBytes(L_, arg, bytes)) {
                    luaL_error(L_, "pb.buffer.pack: string expected for type 'bytes', got %s",
                               luaL_typename(L_, arg));
                }
                // For "ab", 's', 't' and 'S' write the length 2 and then the two bytes, while 'c'
                // writes the bytes alone.
                if (c != 'c') WireOut::Varint(out_, bytes.size());
                out_.append(bytes);
                break;
            }
            case '#': {
                auto at = static_cast<std::int64_t>(Raw(arg));
                // An offset equal to the size is allowed and inserts a length of 0. With 5 bytes
                // and offset 2, a 3 goes in at offset 2.
                if (at < 0 || static_cast<std::uint64_t>(at) > out_.size()) Fail("encode bytes failed");
                auto from = static_cast<std::size_t>(at);
                InsertVarint(out_, from, out_.size() - from);
                break;
            }
            default:
                luaL_error(L_, "pb.buffer.pack: invalid formater: '%c'", c);
        }
    }

    lua_State* L_;
    std::string& out_;
};

// b:pack(fmt, ...) -> b; pb.buffer.pack(fmt, ...) -> the bytes as a string.
int BufferPack(lua_State* L) {
    // luaL_testudata gives null instead of raising, so the first argument picks the form: after a
    // buffer the format is at 2 and values start at 3, otherwise they are at 1 and 2.
    if (auto* b = static_cast<std::string*>(luaL_testudata(L, 1, kBufferMeta))) {
        std::string_view fmt = CheckString(L, 2, "buffer.pack");
        Packer(L, *b).Run(fmt, 3);
        lua_settop(L, 1);
        return 1;
    }
    std::string_view fmt = CheckString(L, 1, "buffer.pack");
    // The bytes live in a userdata while Lua errors may unwind past this frame.
    auto* out = new (lua_newuserdata(L, sizeof(std::string))) std::string();
    luaL_getmetatable(L, kBufferMeta);
    lua_setmetatable(L, -2);
    Packer(L, *out).Run(fmt, 2);
    // Copies the bytes into a Lua string; the temporary userdata is left to the collector.
    lua_pushlstring(L, out->data(), out->size());
    return 1;
}

const luaL_Reg kBufferMethods[] = {
    {"delete", LuaStack::Checked<BufferDelete>},
    {"reset", LuaStack::Checked<BufferReset>},
    {"result", LuaStack::Checked<BufferResult>},
    {"tohex", LuaStack::Checked<ToHex>},
    {"pack", LuaStack::Checked<BufferPack>},
    {"len", LuaStack::Checked<BufferLen>},
    {nullptr, nullptr},
};
// The shared entries work in both tables because b:reset(x) and pb.buffer.reset(b, x) both pass
// the buffer as argument 1.
const luaL_Reg kBufferFunctions[] = {
    {"new", LuaStack::Checked<BufferNew>},     {"delete", LuaStack::Checked<BufferDelete>},
    {"reset", LuaStack::Checked<BufferReset>}, {"result", LuaStack::Checked<BufferResult>},
    {"tohex", LuaStack::Checked<ToHex>},       {"pack", LuaStack::Checked<BufferPack>},
    {"fromhex", LuaStack::Checked<FromHex>},   {nullptr, nullptr},
};

}  // namespace

// `pb` and `holder` are handed on to the helpers. BufferGc must stay registered here, as it is
// what destroys the strings that BufferNew and BufferPack construct.
void OpenBuffer(lua_State* L, int pb, int holder) {
    OpenClass(L, holder, kBufferMeta, LuaStack::Checked<BufferGc>, kBufferMethods,
              LuaStack::Checked<BufferLen>, LuaStack::Checked<BufferToString>);
    Submodule(L, pb, holder, "buffer", kBufferFunctions, LuaStack::Checked<BufferCall>);
}

}  // namespace LuaPb
