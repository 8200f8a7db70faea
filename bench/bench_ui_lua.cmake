# UI geometry written and read from Lua against a plain bound property read.
kestrune_bench(bench_ui_lua SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_lua_bench.cpp
  DEPS kestrune_script_api kestrune_uipkg kestrune_bench_support)
