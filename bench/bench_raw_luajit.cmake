# The bare LuaJIT process that bench/compare.py times against a cold require through the host.
kestrune_tool_program(raw_luajit_require bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/raw_luajit_require.cpp
  DEPS PkgConfig::LUAJIT)
