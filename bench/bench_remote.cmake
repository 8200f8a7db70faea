# Round trips through a remote from Lua against LuaJIT with LuaSocket, and frames under incoming messages.
kestrune_bench(bench_remote SOURCES ${CMAKE_CURRENT_LIST_DIR}/remote_bench.cpp
  DEPS kestrune_script_api kestrune_bench_support PkgConfig::LUAJIT)
