# Calls through the Lua binding layer against bare lua_CFunctions doing the same work.
kestrune_bench(bench_luabind SOURCES ${CMAKE_CURRENT_LIST_DIR}/luabind_bench.cpp
  DEPS kestrune_luabind kestrune_bench_support)
