# Requiring modules through the host's script source (bundles) against serving them from memory.
kestrune_bench(bench_lua SOURCES ${CMAKE_CURRENT_LIST_DIR}/lua_require_bench.cpp
  DEPS kestrune_script_api kestrune_assets kestrune_bench_support)
