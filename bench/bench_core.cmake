kestrune_bench(bench_core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_main_thread_caller.cpp
  DEPS kestrune_main kestrune_bench_support)
