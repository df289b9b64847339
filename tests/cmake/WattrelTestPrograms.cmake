# How a GoogleTest program is built and run by CTest, so that the sanitized
# build and run of all tests stay short:
# - CTest runs a suite of the program as one process, with the filter
#   "<suite>.*", rather than one process per test: most of a sanitized test's
#   time was the start of its program. Suites are packed into processes by
#   their measured time ("<suite>.*:<suite>.*:..."; tests/suite_times.txt,
#   wtr_add_test_suites.cmake). Failures are listed in the output by test
#   name. The suites are read from the program when CTest
#   starts, so that a rebuilt program's new suites need no new configure.
# - The program is linked at fixed addresses: a position-independent program's
#   start applies millions of relocations to the sanitizers' data of every
#   check, a third of a test's start.
# - In Debug builds the tests' own code is compiled without optimization, which
#   halves its compile time; the code under test keeps the build's options.
# - In sanitized builds the tests' own code leaves out the undefined-behaviour
#   checks and the poisoning of each temporary's stack slot when its scope
#   ends, which in unoptimized code full of the test framework's macros make
#   up about half of its compile time. The address sanitizer still checks the
#   tests' own memory accesses (a null dereference stops the test with its
#   report); the code under test, built in its own libraries, keeps every
#   check.
# - The test framework's headers, included by every test file, are parsed once
#   per program into a precompiled header rather than once per file.
# - With WTR_UNITY_BUILD, the test files are compiled a few at a time as one
#   unit (cmake/WattrelUnity.cmake); the precompiled header serves each unit.
set(_wtr_add_test_suites_script "${CMAKE_CURRENT_LIST_DIR}/wtr_add_test_suites.cmake")

# wtr_setup_test_program(<target> [LABELS <label>...] [ENVIRONMENT <var=value>...])
function(wtr_setup_test_program target)
  cmake_parse_arguments(ARG "" "" "LABELS;ENVIRONMENT" ${ARGN})
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
  if(WTR_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined -fno-sanitize-address-use-after-scope)
  endif()
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <map> <memory> <string> <vector>)
  # ccache caches a compile that uses a precompiled header only when it may
  # ignore the header's macros and the time macros (no source of the project
  # uses __DATE__ or __TIME__); otherwise every test file is compiled anew.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  wtr_target_unity_build(${target})
  # A hung test fails its suite after 900 s instead of holding up the run.
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT
"set(WTR_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(WTR_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(WTR_SUITES_TIMEOUT 900)
set(WTR_SUITES_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
set(WTR_SUITES_LABELS [==[${ARG_LABELS}]==])
set(WTR_SUITES_TIMES [==[${PROJECT_SOURCE_DIR}/tests/suite_times.txt]==])
include([==[${_wtr_add_test_suites_script}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()
