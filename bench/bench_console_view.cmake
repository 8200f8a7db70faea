# Developer console view: a frame of the log list scrolling through 100,000 variable-height rows
# against the same list with 100 rows (only the rows in sight have nodes), the list's own per-frame
# step alone the same way, and building the whole view against as many plain factory controls.
kestrune_bench(bench_console_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_view_bench.cpp
  DEPS kestrune_console_ui kestrune_bench_support)
if(TARGET bench_console_view)
  target_compile_definitions(bench_console_view PRIVATE KESTRUNE_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
endif()
