# CTest runs each suite of a GoogleTest program as one process, with the filter
# "<suite>.*", rather than one process per test: most of a sanitized test's
# time is the start of its program, so the whole run takes a fraction of the
# time. A suite's failures are listed in its output by test name.
#
# The suites are read from the program when CTest starts, so that a rebuilt
# program's new suites need no new configure.
set(_wtr_add_test_suites_script "${CMAKE_CURRENT_LIST_DIR}/wtr_add_test_suites.cmake")

# wtr_add_test_suites(<target> [LABELS <label>...] [ENVIRONMENT <var=value>...])
function(wtr_add_test_suites target)
  cmake_parse_arguments(ARG "" "" "LABELS;ENVIRONMENT" ${ARGN})
  # A hung test fails its suite after 900 s instead of holding up the run.
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT
"set(WTR_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(WTR_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(WTR_SUITES_TIMEOUT 900)
set(WTR_SUITES_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
set(WTR_SUITES_LABELS [==[${ARG_LABELS}]==])
include([==[${_wtr_add_test_suites_script}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
  # Test programs are linked at fixed addresses: a position-independent
  # program's start applies millions of relocations to the sanitizers' data
  # of every check, which took a third of each test's time.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()
