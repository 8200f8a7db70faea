# UI packages: CreateObject of a 200-child component against the same tree built with UI toolkit calls,
# and a scrolling virtual list of 10,000 rows against one of 100.
kestrune_bench(bench_uipkg SOURCES ${CMAKE_CURRENT_LIST_DIR}/uipkg_bench.cpp DEPS kestrune_uipkg kestrune_bench_support)
