// plain_luajit_runner FILE: runs each snippet of FILE (each ended by the record separator) in a fresh
// plain LuaJIT state, with nothing of the host, and prints each outcome ended by the same separator.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "snippet_run.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plain_luajit_runner FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "plain_luajit_runner: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& snippet : PlainLuaJit::SplitRecords(text.str())) {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        std::cout << PlainLuaJit::RunSnippet(L, snippet) << PlainLuaJit::kRecordEnd;
        lua_close(L);
    }
    return 0;
}
