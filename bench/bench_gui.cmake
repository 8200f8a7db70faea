# UI toolkit: layout and render of 500 widgets against the same textured rectangles drawn with SDL,
# an unchanged layout pass against a full one, and first and cached text rendering.
kestrune_bench(bench_gui SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_bench.cpp DEPS kestrune_gui kestrune_bench_support SDL2::SDL2)
