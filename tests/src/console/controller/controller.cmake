# The console's screen logic without a screen: log window, pages, controller, facade.
kestrune_test(test_console_controller LABELS unit threads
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
# Commands made of Lua functions, and the Console and LuaConsole classes in Lua.
kestrune_test(test_console_lua LABELS unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lua_console_test.cpp
  DEPS kestrune_console_lua kestrune_script_api kestrune_test_support)
# The whole console on a headless screen: trigger, typing, suggestions, history, search, collapse,
# the device page, and a screenshot of the open console.
kestrune_test(test_console_controller_ui LABELS ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_ui_test.cpp
  DEPS console_view_fixture kestrune_console_lua kestrune_script_api)
# A game reading the keyboard while text is typed into the console's command line.
kestrune_test(test_console_keyboard LABELS ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_keyboard_test.cpp
  DEPS console_view_fixture kestrune_console_lua kestrune_script_api)
