# The remote configuration reader: against a map-backed parse, and linear in the answer's size.
kestrune_bench(bench_sdk SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdk_message_bench.cpp DEPS kestrune_sdk_messages kestrune_bench_support fmt::fmt)
