# The bundle reader and the manifest reader on arbitrary bytes.
kestrune_fuzz(fuzz_bundle_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bundle_reader.cpp DEPS kestrune_content)
kestrune_fuzz(fuzz_bundle_manifest SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bundle_manifest.cpp DEPS kestrune_assets)
