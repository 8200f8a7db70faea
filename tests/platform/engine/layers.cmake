# Include roots by layer: a platform/ file that includes from src/ does not build (see check_layers).
# The flags are the include paths those libraries really compile with.
add_test(NAME LayersTest.EachLibrarySeesOnlyItsLayerAndThoseBelow
  COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER}
          "-DPLATFORM_FLAGS=-I$<JOIN:$<TARGET_PROPERTY:kestrune_engine,INCLUDE_DIRECTORIES>, -I>"
          "-DLUAMODS_FLAGS=-I$<JOIN:$<TARGET_PROPERTY:kestrune_luamod_struct,INCLUDE_DIRECTORIES>, -I>"
          -DDIR=${CMAKE_CURRENT_SOURCE_DIR}/layers -P ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_layers.cmake)
set_tests_properties(LayersTest.EachLibrarySeesOnlyItsLayerAndThoseBelow PROPERTIES LABELS unit)
# What the libraries link, as the build's targets have it: no library reaches itself.
add_test(NAME LayersTest.NoLibraryLinksItselfThroughOthers
  COMMAND ${CMAKE_COMMAND} -DGRAPH=${PROJECT_BINARY_DIR}/library_graph.txt
          -P ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_cycles.cmake)
# The check itself, on a graph with the cycle the Lua host and the SDK once had.
add_test(NAME LayersTest.ACycleIsFoundAndNamed
  COMMAND ${CMAKE_COMMAND} -DGRAPH=${CMAKE_CURRENT_SOURCE_DIR}/layers/cycle_graph.txt
          -P ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_cycles.cmake)
set_tests_properties(LayersTest.NoLibraryLinksItselfThroughOthers PROPERTIES LABELS unit)
set_tests_properties(LayersTest.ACycleIsFoundAndNamed PROPERTIES LABELS unit
  PASS_REGULAR_EXPRESSION "library cycle: kestrune_lua -> kestrune_sdk -> kestrune_lua")
# What each library's code includes, against what it links: a header of a library it does not reach
# through its links (an engine file including a window header, say) fails.
add_test(NAME LayersTest.EachLibraryIncludesOnlyFromWhatItLinks
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_library_includes.py ${PROJECT_SOURCE_DIR}
          ${PROJECT_BINARY_DIR}/library_graph.txt ${PROJECT_BINARY_DIR}/library_sources.txt)
# The check itself, on a two-library fixture whose lower library includes the upper one's header.
add_test(NAME LayersTest.AnIncludeFromAboveIsFoundAndNamed
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_library_includes.py
          ${CMAKE_CURRENT_SOURCE_DIR}/layers/include_fixture ${CMAKE_CURRENT_SOURCE_DIR}/layers/include_fixture/graph.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/layers/include_fixture/sources.txt)
set_tests_properties(LayersTest.EachLibraryIncludesOnlyFromWhatItLinks PROPERTIES LABELS unit)
set_tests_properties(LayersTest.AnIncludeFromAboveIsFoundAndNamed PROPERTIES LABELS unit
  PASS_REGULAR_EXPRESSION "platform/low/low.cpp includes high/high.hpp of high, which low does not link")
