# The window test drives the real program through the X test extension, when its headers are installed.
pkg_check_modules(XTEST QUIET IMPORTED_TARGET x11 xtst)
if(XTEST_FOUND AND TARGET vodra)
  target_link_libraries(test_desktop PRIVATE PkgConfig::XTEST SQLite::SQLite3)
  target_compile_definitions(test_desktop PRIVATE VODRA_WINDOW_TEST=1 VODRA_PROGRAM="$<TARGET_FILE:vodra>"
                                                  VODRA_WINDOW_PICTURES="${CMAKE_BINARY_DIR}/window")
  add_dependencies(test_desktop vodra)
endif()
