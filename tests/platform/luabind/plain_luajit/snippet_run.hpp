#pragma once

#include <lua.hpp>

#include <string>
#include <string_view>
#include <vector>

// Runs Lua snippets the same way in the host's state and in a plain LuaJIT state, so that their
// outputs can be compared as text.
namespace PlainLuaJit {

// The chunk name of every snippet: messages carry "Main.lua:<line>:".
inline constexpr const char* kChunkName = "@Main.lua";
// Ends each snippet in the runner's input and each output in its answer.
inline constexpr char kRecordEnd = '\x1e';

// Runs `code` as a chunk in protected mode and describes the outcome: its results, each through
// tostring and joined by tabs, or "error: " and the error value.
std::string RunSnippet(lua_State* L, std::string_view code);

// The records of `text`, each ended by kRecordEnd.
std::vector<std::string> SplitRecords(std::string_view text);

}  // namespace PlainLuaJit
