kestrune_bench(bench_http
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_gets.cpp
  DEPS kestrune_net kestrune_bench_support PkgConfig::HTTPLIB CURL::libcurl)
