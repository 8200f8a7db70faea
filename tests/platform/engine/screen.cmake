# Screen, input and clipboard behind the headless backend; drawing through SDL's renderers.
kestrune_test(test_engine_screen LABELS unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_state_test.cpp ${CMAKE_CURRENT_LIST_DIR}/headless_backend_test.cpp
  DEPS kestrune_engine kestrune_test_support)
kestrune_test(test_engine_render LABELS ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/renderer_test.cpp ${CMAKE_CURRENT_LIST_DIR}/sdl_backend_test.cpp
  DEPS kestrune_engine kestrune_test_support SDL2::SDL2)
# The command line's screenshot, headless and in a window on the offscreen driver.
add_test(NAME kestrune_run_screenshot_headless
  COMMAND kestrune run --content ${PROJECT_BINARY_DIR}/test-demo-content --headless --frames 3 --screenshot ${CMAKE_CURRENT_BINARY_DIR}/run_headless.png)
add_test(NAME kestrune_run_screenshot_window
  COMMAND kestrune run --content ${PROJECT_BINARY_DIR}/test-demo-content --frames 3 --screenshot-frame 2 --screenshot ${CMAKE_CURRENT_BINARY_DIR}/run_window.png)
add_test(NAME kestrune_run_screenshot_missing_frame
  COMMAND kestrune run --content ${PROJECT_BINARY_DIR}/test-demo-content --headless --frames 2 --screenshot-frame 5 --screenshot ${CMAKE_CURRENT_BINARY_DIR}/never.png)
set_tests_properties(kestrune_run_screenshot_headless kestrune_run_screenshot_window
  kestrune_run_screenshot_missing_frame PROPERTIES LABELS ui FIXTURES_REQUIRED demo_content)
set_tests_properties(kestrune_run_screenshot_missing_frame PROPERTIES WILL_FAIL TRUE)
# Without a usable video driver a windowed run fails at once and says how to run without a window.
add_test(NAME kestrune_run_without_video
  COMMAND kestrune run --content ${PROJECT_BINARY_DIR}/test-demo-content --frames 1)
set_tests_properties(kestrune_run_without_video PROPERTIES LABELS ui FIXTURES_REQUIRED demo_content
  PASS_REGULAR_EXPRESSION "use --headless to run without a window")
# Each run keeps its data folders (preference store, log file) to itself, away from the user's and
# from the other runs going at the same time.
foreach(test kestrune_run_screenshot_headless kestrune_run_screenshot_window kestrune_run_screenshot_missing_frame
        kestrune_run_without_video)
  set(driver offscreen)
  if(test STREQUAL kestrune_run_without_video)
    set(driver nosuchdriver)
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT
    "SDL_VIDEODRIVER=${driver};XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/${test}/data;XDG_CACHE_HOME=${CMAKE_CURRENT_BINARY_DIR}/${test}/cache")
endforeach()
