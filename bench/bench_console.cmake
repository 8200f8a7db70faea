kestrune_bench(bench_console SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_execute_bench.cpp DEPS kestrune_console)
