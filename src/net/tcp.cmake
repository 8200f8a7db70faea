# TCP side of kestrune_net: standalone Asio (header-only) on the completion threads.
target_compile_definitions(kestrune_net PUBLIC ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(kestrune_net PUBLIC Threads::Threads)
