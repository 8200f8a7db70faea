kestrune_bench(bench_console SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_execute_bench.cpp DEPS kestrune_console)
# The console's controller side: log lines from 4 threads against spdlog's async logger, a frame of
# the open console with 100,000 lines against 100, and a keystroke's suggestion pass.
kestrune_bench(bench_console_controller SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_controller_bench.cpp
  DEPS kestrune_console_controller kestrune_bench_support spdlog::spdlog)
if(TARGET bench_console_controller)
  target_compile_definitions(bench_console_controller PRIVATE KESTRUNE_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
endif()
# A log burst from 8 threads with the console open against closed, and main-thread logging with the
# log page open against closed.
kestrune_bench(bench_console_burst SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_burst_bench.cpp
  DEPS kestrune_console_controller kestrune_bench_support)
if(TARGET bench_console_burst)
  target_compile_definitions(bench_console_burst PRIVATE KESTRUNE_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
endif()
