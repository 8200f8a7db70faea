# The remote console's request path (development builds): checks, routes and JSON bodies.
if(TARGET kestrune_console_remote)
  kestrune_fuzz(fuzz_remote_console SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/remote_console_requests.cpp
    DEPS kestrune_console_remote)
  if(TARGET fuzz_remote_console)
    target_compile_definitions(fuzz_remote_console PRIVATE KESTRUNE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endif()
endif()
