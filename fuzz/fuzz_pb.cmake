# pb.decode (and re-encoding what it returns) on arbitrary bytes, for every fixture message type.
kestrune_pb_descriptor_set(${CMAKE_CURRENT_BINARY_DIR}/pb_fuzz.pb
  IMPORT_DIR ${PROJECT_SOURCE_DIR}/tests/luamods/pb PROTOS game.proto kinds2.proto compat2.proto)
add_custom_target(kestrune_pb_fuzz_set DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/pb_fuzz.pb)
kestrune_fuzz(fuzz_pb_decode SOURCES ${CMAKE_CURRENT_LIST_DIR}/pb_decode_fuzz.cpp DEPS kestrune_luamod_pb)
target_compile_definitions(fuzz_pb_decode PRIVATE PB_FUZZ_SET="${CMAKE_CURRENT_BINARY_DIR}/pb_fuzz.pb")
add_dependencies(fuzz_pb_decode kestrune_pb_fuzz_set)
# pb.load (the descriptor reader) on arbitrary bytes; the fixture sets make a good seed corpus.
kestrune_fuzz(fuzz_pb_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/pb_load_fuzz.cpp DEPS kestrune_luamod_pb)
