# Sound: PlaySound against OpenAL's own play, first LoadSound against libsndfile (loopback device).
kestrune_bench(bench_sound SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_bench.cpp
  DEPS kestrune_assets kestrune_bench_support PkgConfig::SNDFILE OpenAL::OpenAL)
