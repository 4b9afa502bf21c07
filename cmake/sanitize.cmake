# Sanitizer and fuzzing builds.
#   -DZENTAVIK_SANITIZE=address,undefined   every target built with those sanitizers
#   -DZENTAVIK_FUZZ=ON (with clang)          libFuzzer targets from fuzz/*.cpp
set(ZENTAVIK_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined")
option(ZENTAVIK_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

set(KREL_SANITIZE_FLAGS "")
if(ZENTAVIK_SANITIZE)
  list(APPEND KREL_SANITIZE_FLAGS -fsanitize=${ZENTAVIK_SANITIZE})
endif()
if(ZENTAVIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZENTAVIK_FUZZ needs clang: configure with CC=clang-14 CXX=clang++-14")
  endif()
  # Libraries get coverage instrumentation; the fuzz executables link libFuzzer.
  list(APPEND KREL_SANITIZE_FLAGS -fsanitize=fuzzer-no-link,address,undefined)
endif()
if(KREL_SANITIZE_FLAGS)
  # Undefined behaviour fails the run instead of printing and going on.
  list(APPEND KREL_SANITIZE_FLAGS -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${KREL_SANITIZE_FLAGS})
  add_link_options(${KREL_SANITIZE_FLAGS})
endif()
