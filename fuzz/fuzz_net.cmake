# The remote's message framer on arbitrary byte streams.
kestrune_fuzz(fuzz_message_framer SOURCES ${CMAKE_CURRENT_LIST_DIR}/message_framer_fuzz.cpp DEPS kestrune_net)
