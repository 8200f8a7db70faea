# The profiler's scopes and rings (threads record their own) and the trace file writer.
kestrune_test(test_engine_profiler LABELS "unit;threads"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/profiler_test.cpp ${CMAKE_CURRENT_LIST_DIR}/chrome_trace_writer_test.cpp
  DEPS kestrune_engine kestrune_test_support)
