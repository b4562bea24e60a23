# One set of flags for every target of the project.
add_library(vodra_flags INTERFACE)
target_compile_options(vodra_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wformat=2
  # Floating point is evaluated as written: some rules depend on the exact rounding.
  -ffp-contract=off -fno-fast-math)
# At -O3, GCC 12 sees overlapping copies and unset bytes inside std::string's own code that cannot happen; the other
# builds keep both warnings.
target_compile_options(vodra_flags INTERFACE
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release>>:-Wno-restrict -Wno-maybe-uninitialized>)
if(VODRA_WERROR)
  target_compile_options(vodra_flags INTERFACE -Werror)
endif()
if(VODRA_SANITIZE)
  # GCC's maybe-uninitialized analysis gives false alarms on instrumented code (std::variant, std::optional).
  target_compile_options(vodra_flags INTERFACE -fsanitize=${VODRA_SANITIZE} -fno-omit-frame-pointer
    -fno-sanitize-recover=all $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  target_link_options(vodra_flags INTERFACE -fsanitize=${VODRA_SANITIZE})
endif()
# The fuzz build (clang only): all of the code reports its coverage to libFuzzer, whose driver only the fuzz targets
# link.
option(VODRA_FUZZ "Build the fuzz targets with libFuzzer" OFF)
if(VODRA_FUZZ)
  target_compile_options(vodra_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Collects the sources of one folder tree; new files need no edit of a CMakeLists.
function(vodra_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
