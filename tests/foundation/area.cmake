# The fixtures build small databases and compressed pack entries of their own.
target_link_libraries(test_foundation PRIVATE SQLite::SQLite3 ZLIB::ZLIB)
