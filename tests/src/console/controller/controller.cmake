# The console's screen logic without a screen: log window, pages, controller, facade.
kestrune_test(test_console_controller LABELS unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/log_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console_controller_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/info_windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console_facade_test.cpp
  DEPS kestrune_console_controller kestrune_core kestrune_test_support)
# Many threads logging at once into the console's queue (run again under ThreadSanitizer).
kestrune_test(test_console_log_threads LABELS unit threads
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_threads_test.cpp
  DEPS kestrune_console_controller kestrune_core kestrune_test_support)
target_compile_definitions(test_console_controller PRIVATE KESTRUNE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
