# The pb Lua module's encode/decode of a ~1 KB message against libprotobuf's DynamicMessage.
kestrune_pb_descriptor_set(${CMAKE_CURRENT_BINARY_DIR}/pb_bench.pb
  IMPORT_DIR ${PROJECT_SOURCE_DIR}/tests/luamods/pb PROTOS game.proto)
add_custom_target(kestrune_pb_bench_set DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/pb_bench.pb)
kestrune_bench(bench_pb
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pb_codec_bench.cpp
  DEPS kestrune_luamod_pb protobuf::libprotobuf kestrune_bench_support)
target_compile_definitions(bench_pb PRIVATE PB_BENCH_SET="${CMAKE_CURRENT_BINARY_DIR}/pb_bench.pb")
add_dependencies(bench_pb kestrune_pb_bench_set)
