# Asset bundles: the file format, assets loaded from bundles, scenes made known by bundles, the image codec.
kestrune_test(test_engine_bundle LABELS unit
  SOURCES bundle_format_test.cpp bundle_asset_test.cpp bundle_scene_test.cpp bundle_test_util.cpp
  DEPS kestrune_engine kestrune_test_support)
# stb_image_write's JPEG encoder makes the JPEG fixture.
target_include_directories(test_engine_bundle SYSTEM PRIVATE ${STB_INCLUDE_DIRS})
