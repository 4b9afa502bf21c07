# Project-wide helpers. Every library globs its own folder, so adding a source
# file needs no CMake edit; tests live in a tests/ folder beside the code.
#
# Layers are kept by the include path: each library exports an include root
# of its own under build/include/<library>/, holding only a link to its
# folder under the folder's repository path ("engine/core" -> engine/core).
# A target sees the headers of the libraries it links and nothing else, so
# including a header of a layer it does not link fails to build.

set(KREL_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# krel_include_root(target folder [INTERFACE])
# Gives the target the include root that shows folder under its repository
# path.
function(krel_include_root target folder)
  cmake_parse_arguments(ARG "INTERFACE" "" "" ${ARGN})
  get_filename_component(source ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${relative} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${source} ${root}/${relative} SYMBOLIC)
  if(ARG_INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# krel_library(name folder [DEPS libs...])
# Static library from folder/**/*.cpp except folder/tests/. Empty folders
# become interface libraries so the dependency chain holds while they fill up.
function(krel_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  get_filename_component(base ${folder} ABSOLUTE)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${base}/*.cpp ${base}/*.c)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE ${KREL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    krel_include_root(${name} ${folder})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    krel_include_root(${name} ${folder} INTERFACE)
  endif()
endfunction()

# krel_tests(name folder [DEPS libs...])
# One GoogleTest executable from folder/*.cpp, registered with ctest.
# Tests run from the run folder with SDL's dummy audio driver.
function(krel_tests name folder)
  if(NOT ZENTAVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SERIAL;SERIAL_TIMEOUT" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${KREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${folder})
  target_compile_definitions(${name} PRIVATE
    KREL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data"
    KREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KREL_RUN_DIR="${ZENTAVIK_RUN_DIR}")
  # SERIAL is a gtest filter of the suites that move windows, the pointer or
  # the screen mode of the one shared X display: they run one at a time.
  if(ARG_SERIAL)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "-${ARG_SERIAL}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
    # SERIAL_TIMEOUT (seconds) replaces ctest's --timeout for them: a
    # whole game played through takes minutes.
    set(timeout)
    if(ARG_SERIAL_TIMEOUT)
      set(timeout TIMEOUT ${ARG_SERIAL_TIMEOUT})
    endif()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "${ARG_SERIAL}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" RESOURCE_LOCK x_display ${timeout})
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
  endif()
endfunction()
