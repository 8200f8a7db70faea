# The console command line: ExecuteCommand on arbitrary text against commands of every parameter kind.
# Coverage feedback needs the command code itself instrumented, so the fuzz target gets its own build of
# it; the console library that the rest of this build links stays uninstrumented.
get_target_property(consoleFuzzSources kestrune_console SOURCES)
list(FILTER consoleFuzzSources EXCLUDE REGEX "switch_trigger")
add_library(kestrune_console_fuzzed STATIC ${consoleFuzzSources})
target_include_directories(kestrune_console_fuzzed PUBLIC ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kestrune_console_fuzzed PUBLIC kestrune_core kestrune_engine)
target_compile_options(kestrune_console_fuzzed PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
kestrune_fuzz(fuzz_console SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_execute.cpp DEPS kestrune_console_fuzzed)
