option(KESTRUNE_SKIP_MISSING_SOURCES "Leave out listed sources that do not exist yet (work in progress)" OFF)

# With KESTRUNE_SKIP_MISSING_SOURCES, drops the sources of a list that are not there yet.
macro(kestrune_existing_sources var)
  if(KESTRUNE_SKIP_MISSING_SOURCES)
    set(_kept)
    foreach(_source IN LISTS ${var})
      if(IS_ABSOLUTE "${_source}" AND EXISTS "${_source}")
        list(APPEND _kept "${_source}")
      elseif(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_source}")
        list(APPEND _kept "${_source}")
      else()
        message(WARNING "leaving out missing source ${_source}")
      endif()
    endforeach()
    set(${var} ${_kept})
  endif()
endmacro()

# The include roots a folder's code sees: its own layer's and those below (app -> src -> platform ->
# luamods), so that a platform/ file including from src/ fails to build. Everything outside the three
# library layers (app, examples, tests, bench, fuzz) sees all of them.
function(kestrune_layer_roots out folder)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
  if(relative MATCHES "^luamods(/|$)")
    set(layers luamods)
  elseif(relative MATCHES "^platform(/|$)")
    set(layers platform luamods)
  elseif(relative MATCHES "^src(/|$)")
    set(layers src platform luamods)
  else()
    set(layers app src platform luamods)
  endif()
  list(TRANSFORM layers PREPEND ${PROJECT_SOURCE_DIR}/)
  set(${out} ${layers} PARENT_SCOPE)
endfunction()

# kestrune_library(<name> SOURCES ... DEPS ...): one static library per folder.
function(kestrune_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  kestrune_existing_sources(ARG_SOURCES)
  if(NOT ARG_SOURCES)
    # A folder whose sources are still to come: an empty library keeps the build configurable.
    set(ARG_SOURCES ${PROJECT_BINARY_DIR}/empty.cpp)
    file(TOUCH ${PROJECT_BINARY_DIR}/empty.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  kestrune_layer_roots(roots ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(${name} PUBLIC ${roots})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY KESTRUNE_LIBRARIES ${name})
endfunction()

# Writes the libraries and what each links among them ("library: link link ...") to `file`, and each
# library's sources ("library: source source ...") to `sources_file`, read from the targets themselves
# once every folder has been added; the layer tests check that no library reaches itself and that each
# includes only from what it links.
function(kestrune_write_library_graph file sources_file)
  get_property(libraries GLOBAL PROPERTY KESTRUNE_LIBRARIES)
  set(text "")
  set(source_text "")
  foreach(library IN LISTS libraries)
    get_target_property(links ${library} LINK_LIBRARIES)
    set(own "")
    foreach(link IN LISTS links)
      # A link to a library that only some builds have: $<TARGET_NAME_IF_EXISTS:name>.
      if(link MATCHES "^\\$<TARGET_NAME_IF_EXISTS:(.+)>$")
        set(link "${CMAKE_MATCH_1}")
      endif()
      if(link IN_LIST libraries)
        list(APPEND own ${link})
      endif()
    endforeach()
    list(JOIN own " " own)
    string(APPEND text "${library}: ${own}\n")
    get_target_property(sources ${library} SOURCES)
    get_target_property(folder ${library} SOURCE_DIR)
    list(TRANSFORM sources PREPEND ${folder}/ REGEX "^[^/]")
    list(JOIN sources " " sources)
    string(APPEND source_text "${library}: ${sources}\n")
  endforeach()
  file(WRITE ${file} "${text}")
  file(WRITE ${sources_file} "${source_text}")
endfunction()

# kestrune_test(<name> LABELS ... SOURCES ... DEPS ...): one GoogleTest program, its cases labelled.
function(kestrune_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  kestrune_existing_sources(ARG_SOURCES)
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES ${PROJECT_BINARY_DIR}/empty.cpp)
    file(TOUCH ${PROJECT_BINARY_DIR}/empty.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  # GoogleTest's discovery splits list-valued properties, so a program's labels travel as one label
  # joined with "+" ("unit+threads"); `ctest -L` takes a regular expression, so `-L threads` and
  # `-L 'unit|integration'` still select by each part. Discovery runs at test time, not in the build.
  string(JOIN "+" joinedLabels ${ARG_LABELS})
  gtest_discover_tests(${name} PROPERTIES LABELS "${joinedLabels}" DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  # tests/CMakeLists.txt makes one build target per label (tests_unit, tests_threads, ...), so that a
  # sanitizer build compiles only the programs it runs.
  foreach(label IN LISTS ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY KESTRUNE_TESTS_${label} ${name})
    set_property(GLOBAL APPEND PROPERTY KESTRUNE_TEST_LABELS ${label})
  endforeach()
endfunction()

# kestrune_tool_program(<name> <folder> SOURCES ... DEPS ...): an executable in build/<preset>/<folder>;
# nothing when none of its sources exist yet (with KESTRUNE_SKIP_MISSING_SOURCES).
function(kestrune_tool_program name folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  kestrune_existing_sources(ARG_SOURCES)
  if(ARG_SOURCES)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${folder})
  endif()
endfunction()

# kestrune_bench(<name> SOURCES ... DEPS ...): one Google Benchmark program in build/<preset>/bench.
function(kestrune_bench name)
  kestrune_tool_program(${name} bench ${ARGN})
  if(TARGET ${name})
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
  endif()
endfunction()

# kestrune_fuzz(<name> SOURCES ... DEPS ...): one libFuzzer target in build/fuzz/fuzz (clang).
function(kestrune_fuzz name)
  kestrune_tool_program(${name} fuzz ${ARGN})
  if(TARGET ${name})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    add_dependencies(fuzz_all ${name})
  endif()
endfunction()

# kestrune_program_command(<var> <target>): what a test runs to start the program <target>: the
# program itself, or in a cross build a generated script that starts it through the emulator
# (CMAKE_CROSSCOMPILING_EMULATOR), so that nothing relies on binfmt_misc.
function(kestrune_program_command var target)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(script ${PROJECT_BINARY_DIR}/emulated/${target})
    set(${var} ${script} PARENT_SCOPE)
    get_property(generated GLOBAL PROPERTY KESTRUNE_EMULATED_${target})
    if(generated)
      return()
    endif()
    set_property(GLOBAL PROPERTY KESTRUNE_EMULATED_${target} TRUE)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
    file(GENERATE OUTPUT ${script}
      CONTENT "#!/bin/sh\nexec \"${emulator}\" \"$<TARGET_FILE:${target}>\" \"$@\"\n"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
  endif()
endfunction()
