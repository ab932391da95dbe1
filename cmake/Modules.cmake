# Warnings every target of ours is built with; third-party headers come in as SYSTEM.
add_library(us_warnings INTERFACE)
target_compile_options(us_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(US_WERROR)
  target_compile_options(us_warnings INTERFACE -Werror)
endif()

# us_module(NAME DIR [DEPS ...]): a library of every .cpp under DIR (recursively).
function(us_module name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC us_warnings ${ARGN})
  else()
    # Headers only (or a module just begun).
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt,
# so a new module needs no edit of its parent.
macro(us_add_subfolders)
  file(GLOB _us_subs RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT _us_subs)
  foreach(_us_sub ${_us_subs})
    get_filename_component(_us_dir ${_us_sub} DIRECTORY)
    add_subdirectory(${_us_dir})
  endforeach()
endmacro()

# us_test(NAME LIBS...): one GoogleTest executable of the .cpp files of the current folder
# (not its subfolders, which define their own).
function(us_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE us_warnings ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "UNDEAD_SWEEP_TEST=1")
endfunction()

# us_threaded_tests(NAME FILTER): the tests of the executable NAME that run threads (a gtest
# filter). In the ThreadSanitizer build they run once more as one test labelled "threaded",
# which `make test-tsan` selects.
function(us_threaded_tests name filter)
  if(US_TSAN)
    add_test(NAME ${name}.threaded COMMAND ${name} --gtest_filter=${filter})
    set_tests_properties(${name}.threaded PROPERTIES LABELS threaded
      ENVIRONMENT
      "UNDEAD_SWEEP_TEST=1;TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")
  endif()
endfunction()

# The layering check runs on every build, before anything of the game compiles.
add_custom_target(us_layering ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake
  COMMENT "Checking that game/ and content/ include no library header" VERBATIM)
