# Project-wide helpers. Every library globs its own folder, so adding a source
# file needs no CMake edit; tests live in a tests/ folder beside the code.

set(KREL_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# krel_library(name folder [DEPS libs...])
# Static library from folder/**/*.cpp except folder/tests/. Empty folders
# become interface libraries so the dependency chain holds while they fill up.
function(krel_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE ${KREL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# krel_tests(name folder [DEPS libs...])
# One GoogleTest executable from folder/*.cpp, registered with ctest.
# Tests run from the run folder with SDL's dummy audio driver.
function(krel_tests name folder)
  if(NOT ZENTAVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SERIAL" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${KREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${folder})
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
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "${ARG_SERIAL}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" RESOURCE_LOCK x_display)
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
  endif()
endfunction()
