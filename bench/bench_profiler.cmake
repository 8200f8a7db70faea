# The profiler: a scope off and on against none, a demo frame with the trace recorder on against off
# (and against a build without scopes), and a trace of 10,000 frames written.
kestrune_bench(bench_profiler SOURCES ${CMAKE_CURRENT_LIST_DIR}/profiler_bench.cpp
  DEPS kestrune_main kestrune_lua kestrune_assets kestrune_bench_support)
if(TARGET bench_profiler)
  target_compile_definitions(bench_profiler PRIVATE KESTRUNE_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources"
    KESTRUNE_DEMO_SOURCE="${PROJECT_SOURCE_DIR}/samples/demo")
endif()
