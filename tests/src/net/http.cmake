kestrune_test(test_net_http LABELS "integration;threads"
  SOURCES http_task_test.cpp
  DEPS kestrune_net kestrune_web_test_support kestrune_test_support)

# The ~12 s time-out case: no server thread, so it stays out of the ThreadSanitizer pass.
kestrune_test(test_net_http_timeout LABELS "integration;slow"
  SOURCES http_timeout_test.cpp
  DEPS kestrune_net kestrune_web_test_support kestrune_test_support)
