# The console's view built on a headless screen: layout passes, safe area and the resize handle.
add_library(console_view_fixture STATIC ${CMAKE_CURRENT_SOURCE_DIR}/ui/console_view_fixture.cpp)
target_link_libraries(console_view_fixture PUBLIC kestrune_console_ui kestrune_test_support GTest::gtest)
target_include_directories(console_view_fixture PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/ui)
target_compile_definitions(console_view_fixture PUBLIC KESTRUNE_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")

kestrune_test(test_console_view LABELS ui
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui/console_view_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/widget_provider_test.cpp
  DEPS console_view_fixture)
