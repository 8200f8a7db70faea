# Sound decoding (libsndfile from memory) on arbitrary bytes.
kestrune_fuzz(fuzz_audio_decode SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/audio_decode.cpp DEPS kestrune_audio)
