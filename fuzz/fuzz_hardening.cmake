# The settings reader, the HTTP body handling and the UTF-8 codec on arbitrary input.
kestrune_fuzz(fuzz_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_fuzz.cpp DEPS kestrune_base)
kestrune_fuzz(fuzz_http_body SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_body_fuzz.cpp DEPS kestrune_net)
kestrune_fuzz(fuzz_utf8 SOURCES ${CMAKE_CURRENT_LIST_DIR}/utf8_fuzz.cpp DEPS kestrune_base)
