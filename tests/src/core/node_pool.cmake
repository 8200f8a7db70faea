kestrune_test(test_core_node_pool LABELS unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/node_pool_test.cpp ${CMAKE_CURRENT_LIST_DIR}/node_util_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/engine_util_test.cpp
  DEPS kestrune_core kestrune_test_support)
