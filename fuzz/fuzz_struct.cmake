# The struct module's format reader and unpacking on arbitrary formats and data.
kestrune_fuzz(fuzz_struct SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/struct_fuzz.cpp DEPS kestrune_luamod_struct)
