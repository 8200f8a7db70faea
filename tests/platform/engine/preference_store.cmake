# The preference store on real SQLite files in temporary folders, a killed child process included.
kestrune_test(test_preference_store LABELS integration
  SOURCES preference_store_test.cpp
  DEPS kestrune_engine kestrune_test_support SQLite::SQLite3)
