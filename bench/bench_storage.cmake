kestrune_bench(bench_storage SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/storage_bench.cpp DEPS kestrune_storage SQLite::SQLite3 OpenSSL::Crypto)
