# The payment tests run the desktop's stand-in payment service against the stand-in server.
target_link_libraries(test_shop PRIVATE vodra_desktop)
