# The edit loop through the executable: --watch's save -> first frame, and an unchanged source's start.
kestrune_bench(bench_watch SOURCES ${CMAKE_CURRENT_LIST_DIR}/watch_bench.cpp DEPS kestrune_bench_support)
if(TARGET bench_watch)
  kestrune_program_command(kestrune_command kestrune)
  target_compile_definitions(bench_watch PRIVATE KESTRUNE_EXE="${kestrune_command}")
  add_dependencies(bench_watch kestrune)
endif()
