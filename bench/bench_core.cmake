add_library(kestrune_bench_support STATIC ${CMAKE_CURRENT_LIST_DIR}/support/ratio_main.cpp)
target_include_directories(kestrune_bench_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kestrune_bench_support PUBLIC benchmark::benchmark)

kestrune_bench(bench_core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_main_thread_caller.cpp
  DEPS kestrune_main kestrune_bench_support)
