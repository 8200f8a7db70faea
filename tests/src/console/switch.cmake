kestrune_test(test_console_switch LABELS unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/switch_trigger_test.cpp
  DEPS kestrune_console kestrune_test_support)
