# The UI package description reader on arbitrary bytes.
kestrune_fuzz(fuzz_uipkg_description SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/uipkg_description.cpp DEPS kestrune_uipkg)
# The UI package source compiler (package.json checks, error positions) on arbitrary text.
kestrune_fuzz(fuzz_uipkg_source SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/uipkg_source.cpp DEPS kestrune_uipkg_compiler)
