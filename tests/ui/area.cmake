# The fixtures build small game-data databases of their own.
target_link_libraries(test_ui PRIVATE SQLite::SQLite3)
