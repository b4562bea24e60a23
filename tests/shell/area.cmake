#The shell 's tests run the desktop' s account service against the stand - in server.
target_link_libraries(test_shell PRIVATE vodra_desktop)
