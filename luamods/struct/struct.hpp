#pragma once

#include <lua.hpp>

// Opens the "struct" module: pack(fmt, ...), unpack(fmt, s [, pos]) and size(fmt). Registers it as
// package.loaded["struct"] and the global "struct", and returns its table.
//
// Format: "<" little endian, ">" big endian, "=" native, "!n" items aligned to min(size, n) ("!" alone:
// the native maximum alignment); b/B h/H l/L T and i[n]/I[n] signed/unsigned integers (n = 1..8
// bytes, default the size of int); f float; d double; s zero-terminated string; c[n] fixed-length
// string (c0: the whole string when packing, the preceding unpacked number as length when unpacking);
// x one padding byte; spaces are ignored.
extern "C" int luaopen_struct(lua_State* L);
