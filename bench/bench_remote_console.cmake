# The remote console: a log line's latency to a connected page, and a frame under a log burst with a
# page connected against none.
if(TARGET kestrune_console_remote)
  kestrune_bench(bench_remote_console SOURCES ${CMAKE_CURRENT_LIST_DIR}/remote_console_bench.cpp
    DEPS kestrune_console_remote kestrune_bench_support)
  if(TARGET bench_remote_console)
    target_compile_definitions(bench_remote_console PRIVATE KESTRUNE_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
  endif()
endif()
