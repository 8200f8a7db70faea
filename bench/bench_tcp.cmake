kestrune_bench(bench_tcp SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tcp_bench.cpp DEPS kestrune_net kestrune_engine)
