// Lets a library be declared before its folder has sources.
