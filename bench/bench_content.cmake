# Content: first loads from bundles against plain reads, cached loads, manifest parsing, packing.
kestrune_bench(bench_content SOURCES ${CMAKE_CURRENT_LIST_DIR}/content_bench.cpp DEPS kestrune_assets kestrune_bench_support)
