/*
 * Turns what a Lua chunk returns into one line of text and cuts joined texts back into records.
 * RunSnippet hands each result to Describe, which calls the state's own tostring. Both leave the
 * stack at the height they found.
 */
#include "snippet_run.hpp"

namespace PlainLuaJit {

namespace {

std::string Describe(lua_State* L, int index) {
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, index);
    if (lua_pcall(L, 1, 1, 0) != 0 || !lua_isstring(L, -1)) {
        lua_pop(L, 1);
        return std::string("(a ") + luaL_typename(L, index) + " value)";
    }
    // The copy is made before the pop, after which Lua may collect the string.
    std::size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    std::string text(s, len);
    lua_pop(L, 1);
    return text;
}

}  // namespace

std::string RunSnippet(lua_State* L, std::string_view code) {
    const int top = lua_gettop(L);
    std::string out;
    if (luaL_loadbuffer(L, code.data(), code.size(), kChunkName) != 0 ||
        lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        out = "error: " + Describe(L, -1);
    } else {
        for (int i = top + 1; i <= lua_gettop(L); ++i) {
            if (i > top + 1) out += '\t';
            out += Describe(L, i);
        }
    }
    lua_settop(L, top);
    return out;
}

std::vector<std::string> SplitRecords(std::string_view text) {
    std::vector<std::string> records;
    // Text after the last separator is dropped, and empty text gives no records.
    for (std::size_t end = text.find(kRecordEnd); end != std::string_view::npos;
         end = text.find(kRecordEnd)) {
        records.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return records;
}

}  // namespace PlainLuaJit
