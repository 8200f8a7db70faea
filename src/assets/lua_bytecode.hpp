#pragma once

#include <string>
#include <string_view>

namespace Core::FS {

// Compiles Lua source into LuaJIT bytecode with its debug information kept, so tracebacks still name
// the file and line. `chunkName` is the name the script loader gives the module ("@Core/Common/Main.lua").
// A syntax error throws std::runtime_error with Lua's message.
std::string CompileLuaBytecode(const std::string& source, const std::string& chunkName);

// True when the bytes are a precompiled chunk (Lua's loaders tell one by its first byte) rather than text.
bool IsLuaBytecode(std::string_view bytes) noexcept;

}  // namespace Core::FS
