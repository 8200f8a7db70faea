# TCP connections and remotes against Asio servers on loopback in the test process.
add_library(kestrune_net_tcp_test_support STATIC tcp_test_support.cpp)
target_link_libraries(kestrune_net_tcp_test_support PUBLIC kestrune_net kestrune_test_support)

kestrune_test(test_net_tcp LABELS "integration;threads"
  SOURCES tcp_connection_test.cpp remote_test.cpp remote_messaging_test.cpp
  DEPS kestrune_net_tcp_test_support kestrune_net kestrune_test_support)
# Eight seconds of real time.
kestrune_test(test_net_tcp_slow LABELS "integration;threads;slow"
  SOURCES tcp_timeout_slow_test.cpp
  DEPS kestrune_net_tcp_test_support kestrune_net kestrune_test_support)
# The remotes' message framer on its own.
kestrune_test(test_net_framing LABELS unit SOURCES message_framing_test.cpp DEPS kestrune_net)
