# The storage codecs and the local-data text reader on arbitrary input.
kestrune_fuzz(fuzz_storage_codecs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/storage_codecs_fuzz.cpp DEPS kestrune_storage)
kestrune_fuzz(fuzz_storage_local_data
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/storage_local_data_fuzz.cpp DEPS kestrune_storage)
