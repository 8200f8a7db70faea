# The guarded library functions (C stack overflow) against plain LuaJIT's in the same run.
kestrune_bench(bench_lua_guards SOURCES ${CMAKE_CURRENT_LIST_DIR}/lua_guard_bench.cpp
  DEPS kestrune_luabind kestrune_bench_support)
