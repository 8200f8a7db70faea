kestrune_test(test_console LABELS unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/parameters_splitter_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/arguments_parser_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commander_execute_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commander_engine_types_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commander_registration_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console_class_test.cpp
  DEPS kestrune_console kestrune_test_support)
