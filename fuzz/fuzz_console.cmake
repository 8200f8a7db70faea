# The console command line: ExecuteCommand on arbitrary text against commands of every parameter kind.
# Coverage feedback needs the command code itself instrumented, so the fuzz target gets its own build of
# it; the console library that the rest of this build links stays uninstrumented.
get_target_property(consoleFuzzSources kestrune_console SOURCES)
list(FILTER consoleFuzzSources EXCLUDE REGEX "switch_trigger")
add_library(kestrune_console_fuzzed STATIC ${consoleFuzzSources})
target_include_directories(kestrune_console_fuzzed PUBLIC ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kestrune_console_fuzzed PUBLIC kestrune_core kestrune_window kestrune_engine kestrune_base)
target_compile_options(kestrune_console_fuzzed PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
kestrune_fuzz(fuzz_console SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_execute.cpp DEPS kestrune_console_fuzzed)

# The console's suggestion pass (every keystroke's list of matching commands) on arbitrary text. The
# controller's own code is built instrumented for it; the libraries below it are the ordinary ones.
get_target_property(controllerFuzzSources kestrune_console_controller SOURCES)
add_library(kestrune_console_controller_fuzzed STATIC ${controllerFuzzSources})
target_include_directories(kestrune_console_controller_fuzzed PUBLIC ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kestrune_console_controller_fuzzed PUBLIC kestrune_console kestrune_console_ui kestrune_core kestrune_content kestrune_render kestrune_window kestrune_engine kestrune_base PkgConfig::PCRE2 fmt::fmt nlohmann_json::nlohmann_json)
target_compile_options(kestrune_console_controller_fuzzed PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
kestrune_fuzz(fuzz_console_suggest SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_suggest.cpp DEPS kestrune_console_controller_fuzzed)
