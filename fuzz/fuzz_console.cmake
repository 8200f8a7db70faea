# The console command line: ExecuteCommand on arbitrary text against commands of every parameter kind.
kestrune_fuzz(fuzz_console SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_execute.cpp DEPS kestrune_console)
# Coverage feedback needs the parsing code itself instrumented, not only the harness.
target_compile_options(kestrune_console PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
