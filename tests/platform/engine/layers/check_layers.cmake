# cmake -DCOMPILER=... -DPLATFORM_FLAGS=... -DLUAMODS_FLAGS=... -DDIR=... -P check_layers.cmake
# Compiles small files with the include roots of a platform library and of a luamods library: code
# may include from its own layer and those below, never from above.
function(compile file flags expect)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${DIR}/${file}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(expect STREQUAL "builds" AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${file} should build with these roots:\n${err}")
  elseif(expect STREQUAL "fails" AND rc EQUAL 0)
    message(FATAL_ERROR "${file} built, but its include lies in a layer above")
  elseif(expect STREQUAL "fails" AND NOT err MATCHES "file not found|No such file")
    message(FATAL_ERROR "${file} failed for another reason than a missing include:\n${err}")
  endif()
endfunction()
compile(includes_platform.cpp "${PLATFORM_FLAGS}" builds)
compile(includes_src.cpp "${PLATFORM_FLAGS}" fails)
compile(includes_platform.cpp "${LUAMODS_FLAGS}" fails)
