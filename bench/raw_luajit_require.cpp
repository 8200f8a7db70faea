// The reference for a cold require of the generated modules: a bare LuaJIT process that reads the
// module files into memory, then compiles and runs each as require would, with nothing else around.
// Usage: raw_luajit_require <script root> [count] (the root holds Gen/M0.lua ... Gen/M199.lua; count,
// 200 by default, is how many of them to require: 0 times the bare process). With
// `--dump-to <root>` after the count it compiles each module and writes its bytecode to the same path
// under that root instead, so that a later run loads bytecode as a `--bytecode` pack does.
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const bool dump = argc == 5 && std::string(argv[3]) == "--dump-to";
    if (argc != 2 && argc != 3 && !dump) {
        std::fprintf(stderr, "usage: %s <script root> [count [--dump-to <root>]]\n", argv[0]);
        return 2;
    }
    const int kModules = argc >= 3 ? std::atoi(argv[2]) : 200;
    std::vector<std::string> texts;
    for (int i = 0; i < kModules; ++i) {
        std::ifstream in(std::string(argv[1]) + "/Gen/M" + std::to_string(i) + ".lua", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in) {
            std::fprintf(stderr, "cannot read module %d\n", i);
            return 1;
        }
        texts.push_back(std::move(text).str());
    }
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    for (int i = 0; i < kModules; ++i) {
        const std::string name = "Gen.M" + std::to_string(i);
        const std::string chunk = "@Gen/M" + std::to_string(i) + ".lua";
        if (dump) {
            if (luaL_loadbuffer(L, texts[i].data(), texts[i].size(), chunk.c_str()) != 0) {
                std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
                return 1;
            }
            std::string bytes;
            lua_dump(
                L,
                [](lua_State*, const void* p, size_t size, void* out) {
                    static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
                    return 0;
                },
                &bytes);
            lua_pop(L, 1);
            std::ofstream out(std::string(argv[4]) + "/Gen/M" + std::to_string(i) + ".lua", std::ios::binary);
            out << bytes;
            if (!out) {
                std::fprintf(stderr, "cannot write module %d\n", i);
                return 1;
            }
            continue;
        }
        if (luaL_loadbuffer(L, texts[i].data(), texts[i].size(), chunk.c_str()) != 0 ||
            lua_pcall(L, 0, 1, 0) != 0) {
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            return 1;
        }
        lua_setfield(L, -2, name.c_str());
    }
    lua_close(L);
    return 0;
}
