# Include roots by layer: a platform/ file that includes from src/ does not build (see check_layers).
# The flags are the include paths those libraries really compile with.
add_test(NAME LayersTest.EachLibrarySeesOnlyItsLayerAndThoseBelow
  COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER}
          "-DPLATFORM_FLAGS=-I$<JOIN:$<TARGET_PROPERTY:kestrune_engine,INCLUDE_DIRECTORIES>, -I>"
          "-DLUAMODS_FLAGS=-I$<JOIN:$<TARGET_PROPERTY:kestrune_luamod_struct,INCLUDE_DIRECTORIES>, -I>"
          -DDIR=${CMAKE_CURRENT_SOURCE_DIR}/layers -P ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_layers.cmake)
set_tests_properties(LayersTest.EachLibrarySeesOnlyItsLayerAndThoseBelow PROPERTIES LABELS unit)
