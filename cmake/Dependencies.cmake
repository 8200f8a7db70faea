# Every dependency comes from Debian packages (scripts/install-deps.sh); nothing is downloaded.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 CONFIG QUIET)
find_package(nlohmann_json 3 REQUIRED)
find_package(CURL REQUIRED)
# Found here, at the top, so that the imported targets are visible to every folder that links them.
find_package(SQLite3 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Protobuf REQUIRED)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)          # stb_rect_pack (atlases), stb_image
pkg_check_modules(LIBDW REQUIRED IMPORTED_TARGET libdw)      # symbolised stack traces
find_package(utf8cpp CONFIG REQUIRED)

# The C libraries every run loads, from Debian's static archives: a start-up maps and relocates four
# shared libraries fewer (about 0.2 ms of an empty game's 3.5 ms).
if(KESTRUNE_STATIC_C_LIBRARIES)
  foreach(dep LUAJIT:libluajit-5.1.a LZ4:liblz4.a PCRE2:libpcre2-8.a)
    string(REPLACE ":" ";" pair ${dep})
    list(GET pair 0 name)
    list(GET pair 1 archive)
    find_library(KESTRUNE_${name}_ARCHIVE NAMES ${archive} HINTS ${${name}_LIBRARY_DIRS} REQUIRED)
    set_target_properties(PkgConfig::${name} PROPERTIES INTERFACE_LINK_LIBRARIES
      "${KESTRUNE_${name}_ARCHIVE};m;${CMAKE_DL_LIBS};Threads::Threads")
  endforeach()
  find_library(KESTRUNE_SQLITE3_ARCHIVE NAMES libsqlite3.a REQUIRED)
  set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${KESTRUNE_SQLITE3_ARCHIVE}"
    INTERFACE_LINK_LIBRARIES "m;${CMAKE_DL_LIBS};Threads::Threads")
endif()
# Nor any C++ shared library: fmt and spdlog compiled in from their headers (Debian ships neither as an
# archive; --as-needed then leaves their shared libraries out), and the executable linking the C++
# runtime statically (app/CMakeLists.txt). The libraries opened later with dlopen are C libraries, and
# none takes or gives a C++ object.
if(KESTRUNE_STATIC_CXX_LIBRARIES)
  set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS "FMT_HEADER_ONLY=1")
  set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_COMPILE_DEFINITIONS "SPDLOG_FMT_EXTERNAL")
  add_link_options(LINKER:--as-needed)
endif()

if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
endif()

if(KESTRUNE_BUILD_TESTS OR KESTRUNE_BUILD_BENCH)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
# Loopback test servers, and the remote console's server in development builds.
if(KESTRUNE_BUILD_TESTS OR KESTRUNE_BUILD_BENCH OR KESTRUNE_DEVELOPMENT)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
