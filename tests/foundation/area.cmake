# The fixtures build small databases and compressed pack entries of their own.
target_link_libraries(test_foundation PRIVATE SQLite::SQLite3 ZLIB::ZLIB)
# The platform facade is checked against the desktop's platform side.
target_link_libraries(test_foundation PRIVATE vodra_desktop)
