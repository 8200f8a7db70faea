/*
 * Gives Lua the functions pack, unpack and size, which convert between Lua values and byte strings
 * laid out by a format. PackImpl and UnpackImpl both let Reader drive the loop: for each item they
 * add or skip its padding, then write or read its bytes in the byte order in force at that point.
 * Integers and floating-point values share PutBytes and GetBytes, the latter by way of their bit
 * patterns. Failures are thrown as Error and become Lua errors only in Guarded, so the code below
 * it can use C++ objects freely while throwing.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "luastack/stack_check.hpp"
#include "struct/struct.hpp"
#include "struct/struct_format.hpp"

namespace {

using StructFormat::Error;
using StructFormat::Item;
using StructFormat::Kind;
using StructFormat::Reader;

// Only builds the text, in the form of Lua's own argument errors; the caller throws it, so that
// destructors run before any Lua error is raised.
std::string ArgError(int arg, const char* function, const std::string& what) {
    return "bad argument #" + std::to_string(arg) + " to '" + function + "' (" + what + ")";
}

std::string_view CheckString(lua_State* L, int arg, const char* function) {
    // Numbers are accepted as Lua itself accepts them where a string is expected.
    if (lua_type(L, arg) != LUA_TSTRING && lua_type(L, arg) != LUA_TNUMBER) {
        throw Error(ArgError(arg, function, std::string("string expected, got ") + luaL_typename(L, arg)));
    }
    std::size_t len = 0;
    // lua_tolstring changes a number into a string in its stack slot. The view points into memory
    // owned by Lua, so it may be used only while that argument stays on the stack.
    const char* s = lua_tolstring(L, arg, &len);
    return {s, len};
}

// Stricter than CheckString: a string that looks like a number is refused, because the type itself
// is tested.
double CheckNumber(lua_State* L, int arg, const char* function) {
    if (lua_type(L, arg) != LUA_TNUMBER) {
        throw Error(ArgError(arg, function, std::string("number expected, got ") + luaL_typename(L, arg)));
    }
    return lua_tonumber(L, arg);
}

// The bit pattern of a Lua number as an integer of up to 8 bytes: negative numbers in two's complement,
// fractions truncated toward zero. Numbers outside the 64-bit range have no such pattern.
std::uint64_t ToBits(double n, int arg) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(n > -9223372036854775809.0 && n < 18446744073709551616.0)) {
        throw Error(ArgError(arg, "pack", "number has no integer representation"));
    }
    // Negative values go through the signed type because converting a negative double straight to
    // an unsigned integer is undefined. So -2 becomes 0xFFFFFFFFFFFFFFFE.
    return n < 0 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(n)) : static_cast<std::uint64_t>(n);
}

// Writes the low size bytes and drops higher ones without an error: 300 in one byte is stored as
// 44. Size must not exceed 8, or the shift would reach the width of bits; the formats keep to
// that.
void PutBytes(std::string& out, std::uint64_t bits, std::size_t size, bool little) {
    for (std::size_t i = 0; i < size; ++i) {
        std::size_t shift = 8 * (little ? i : size - 1 - i);
        out.push_back(static_cast<char>((bits >> shift) & 0xff));
    }
}

std::uint64_t GetBytes(const char* p, std::size_t size, bool little) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < size; ++i) {
        std::size_t shift = 8 * (little ? i : size - 1 - i);
        // The step through unsigned char matters where char is signed: a byte such as 0xFE would
        // otherwise widen to a negative value and set all the higher bits.
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << shift;
    }
    return bits;
}

template <typename F>
void PutFloat(std::string& out, F value, bool little) {
    using Bits = std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>;
    // Copying with memcpy takes the bit pattern without breaking the aliasing rules, as a pointer
    // cast would.
    Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutBytes(out, bits, sizeof bits, little);
}

template <typename F>
F GetFloat(const char* p, bool little) {
    using Bits = std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>;
    Bits bits = static_cast<Bits>(GetBytes(p, sizeof(Bits), little));
    F value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int PackImpl(lua_State* L) {
    std::string_view format = CheckString(L, 1, "pack");
    Reader reader(format);
    std::string out;
    int arg = 2;
    Item item;
    while (reader.Next(item)) {
        // The output built so far is the offset, so alignment counts from the start of the packed
        // string.
        out.append(reader.PaddingBefore(out.size(), item), '\0');
        switch (item.kind) {
            case Kind::Integer:
                PutBytes(out, ToBits(CheckNumber(L, arg, "pack"), arg), item.size, reader.LittleEndian());
                // The argument index is used twice in the call above, so it is advanced in a
                // statement of its own.
                ++arg;
                break;
            case Kind::Float:
                PutFloat(out, static_cast<float>(CheckNumber(L, arg++, "pack")), reader.LittleEndian());
                break;
            case Kind::Double:
                PutFloat(out, CheckNumber(L, arg++, "pack"), reader.LittleEndian());
                break;
            case Kind::Padding:
                out.push_back('\0');
                break;
            case Kind::Fixed: {
                std::string_view s = CheckString(L, arg, "pack");
                // 'c0' takes the whole string and 'c3' the first 3 bytes of a longer one. No
                // length is written, so a format to be read back with 'c0' has to pack the length
                // just before it.
                std::size_t n = item.size == 0 ? s.size() : item.size;
                if (s.size() < n) {
                    throw Error(ArgError(arg, "pack", "string shorter than " + std::to_string(n) + " bytes"));
                }
                out.append(s.substr(0, n));
                ++arg;
                break;
            }
            case Kind::String: {
                std::string_view s = CheckString(L, arg, "pack");
                // A zero inside would end the string early when it is read back.
                if (s.find('\0') != std::string_view::npos) {
                    throw Error(ArgError(arg, "pack", "string contains zeros"));
                }
                out.append(s);
                out.push_back('\0');
                ++arg;
                break;
            }
        }
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int UnpackImpl(lua_State* L) {
    std::string_view format = CheckString(L, 1, "unpack");
    std::string_view data = CheckString(L, 2, "unpack");
    std::size_t pos = 0;
    if (!lua_isnoneornil(L, 3)) {
        double start = CheckNumber(L, 3, "unpack");
        // The position is 1-based and may be one past the end, which leaves nothing to read but is
        // valid. NaN fails the first test.
        if (!(start >= 1) || start != std::floor(start) || start > static_cast<double>(data.size()) + 1) {
            throw Error(ArgError(3, "unpack", "position out of range"));
        }
        pos = static_cast<std::size_t>(start) - 1;
    }
    Reader reader(format);
    Item item;
    int results = 0;
    // Checks that n bytes remain. The loop keeps pos at or below data.size(), so the subtraction
    // cannot wrap; comparing pos + n instead could overflow. It captures item by reference and so
    // names the current option.
    auto need = [&](std::size_t n) {
        if (n > data.size() - pos) {
            throw Error("data string too short for option '" + std::string(1, item.option) +
                        "' at position " + std::to_string(pos + 1));
        }
    };
    while (reader.Next(item)) {
        // The offset counts from the start of data even when unpacking began at a later position,
        // which matches how packing aligned it.
        std::size_t padding = reader.PaddingBefore(pos, item);
        need(padding);
        pos += padding;
        // Room for this item's value and for the next position pushed after the loop.
        if (!lua_checkstack(L, 2)) throw Error("too many results to unpack");
        switch (item.kind) {
            case Kind::Integer: {
                need(item.size);
                std::uint64_t bits = GetBytes(data.data() + pos, item.size, reader.LittleEndian());
                if (item.isSigned) {
                    // With one byte 0xFE the sign bit is 0x80: 0xFE ^ 0x80 is 0x7E, and
                    // subtracting 0x80 wraps to the 64-bit pattern of -2. Eight bytes already fill
                    // the type and need only the cast.
                    if (item.size < 8) {
                        std::uint64_t sign = std::uint64_t{1} << (8 * item.size - 1);
                        bits = (bits ^ sign) - sign;  // sign extension
                    }
                    lua_pushnumber(L, static_cast<lua_Number>(static_cast<std::int64_t>(bits)));
                } else {
                    lua_pushnumber(L, static_cast<lua_Number>(bits));
                }
                ++results;
                break;
            }
            case Kind::Float:
                need(4);
                lua_pushnumber(L, GetFloat<float>(data.data() + pos, reader.LittleEndian()));
                ++results;
                break;
            case Kind::Double:
                need(8);
                lua_pushnumber(L, GetFloat<double>(data.data() + pos, reader.LittleEndian()));
                ++results;
                break;
            case Kind::Padding:
                need(1);
                break;
            case Kind::Fixed: {
                std::size_t n = item.size;
                if (n == 0) {
                    // The length is the number unpacked just before; it is replaced by the string.
                    if (results == 0 || lua_type(L, -1) != LUA_TNUMBER) {
                        throw Error("format 'c0' needs a preceding length");
                    }
                    double len = lua_tonumber(L, -1);
                    if (!(len >= 0) || len != std::floor(len)) {
                        throw Error("bad length for format 'c0' at position " + std::to_string(pos + 1));
                    }
                    // Longer than the data: reported as short input below.
                    n = len > static_cast<double>(data.size()) ? data.size() + 1
                                                               : static_cast<std::size_t>(len);
                    // The string takes the place of its length. For 'bc0' on the bytes 3, a, b, c
                    // the results are 'abc' and the next position 5; the 3 is not returned.
                    lua_pop(L, 1);
                    --results;
                }
                // Stores the real length so that the shared step at the end of the loop advances
                // by it.
                item.size = n;
                need(n);
                lua_pushlstring(L, data.data() + pos, n);
                ++results;
                break;
            }
            case Kind::String: {
                std::size_t end = data.find('\0', pos);
                if (end == std::string_view::npos) {
                    throw Error("unfinished string at position " + std::to_string(pos + 1));
                }
                lua_pushlstring(L, data.data() + pos, end - pos);
                ++results;
                // Counts the closing zero, which is skipped but not part of the result.
                item.size = end - pos + 1;
                break;
            }
        }
        pos += item.size;
    }
    // The 1-based position after the last item comes last, so it can be passed back as the third
    // argument to go on from there.
    lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
    return results + 1;
}

int SizeImpl(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(StructFormat::Size(CheckString(L, 1, "size"))));
    return 1;
}

// Runs `impl` and turns its Error into a Lua error once no C++ object of it is alive.
template <int (*Impl)(lua_State*)>
int Guarded(lua_State* L) {
    {
        std::string message;
        try {
            return Impl(L);
        } catch (const Error& e) {
            message = e.what();
        } catch (const std::bad_alloc&) {
            message = "not enough memory";
        }
        // Level 1 is the caller of this function, so the message starts with the place in the
        // script where the call was made, if Lua knows it.
        luaL_where(L, 1);
        lua_pushlstring(L, message.data(), message.size());
        lua_concat(L, 2);
    }
    return lua_error(L);
}

// Every entry passes through Guarded, without which a thrown Error would escape into Lua's C
// interface.
const luaL_Reg kFunctions[] = {
    {"pack", LuaStack::Checked<Guarded<PackImpl>>},
    {"unpack", LuaStack::Checked<Guarded<UnpackImpl>>},
    {"size", LuaStack::Checked<Guarded<SizeImpl>>},
    {nullptr, nullptr},
};

}  // namespace

// luaL_register leaves the library table on the stack, and that table is the one result.
extern "C" int luaopen_struct(lua_State* L) {
    luaL_register(L, "struct", kFunctions);
    return 1;
}
