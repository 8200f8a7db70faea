# The remote-configuration message builder and the crash-report log-line parser.
kestrune_fuzz(fuzz_sdk_messages SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sdk_messages_fuzz.cpp DEPS kestrune_sdk_messages)
