# TCP side of kestrune_net: standalone Asio (header-only) on the completion threads.
# Asio 1.22 frees its per-thread handler memory with operator delete; without std::aligned_alloc it
# also allocates it with operator new, so allocation and release match (AddressSanitizer checks this).
target_compile_definitions(kestrune_net PUBLIC ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
target_link_libraries(kestrune_net PUBLIC Threads::Threads)
