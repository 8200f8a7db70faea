# The remote-configuration message builder and the crash-report log-line parser.
kestrune_fuzz(fuzz_sdk_messages SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sdk_messages_fuzz.cpp DEPS kestrune_sdk_messages)
# The remote-configuration reader on answers of tens to hundreds of kilobytes, against a whole parse.
kestrune_fuzz(fuzz_remote_config SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/remote_config_fuzz.cpp DEPS kestrune_sdk_messages)
