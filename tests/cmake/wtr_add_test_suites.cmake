# Run by CTest before the tests (see WattrelTestPrograms.cmake): registers the
# suites of a GoogleTest program as CTest tests, each a process run with a
# filter. The suites are packed by their measured time (WTR_SUITES_TIMES,
# tests/suite_times.txt): in the order the program lists them, as many as
# fit into a sixth of the time limit, so that a machine three times slower
# than the one measured still leaves half of the limit free. A suite that
# alone takes longer is split into parts by its tests (one of a single test
# runs alone); a suite the file does not know (new since the last
# measurement) runs on its own. The variables
# WTR_SUITES_PROGRAM, WTR_SUITES_DIR, WTR_SUITES_TIMEOUT,
# WTR_SUITES_ENVIRONMENT, WTR_SUITES_LABELS and WTR_SUITES_TIMES are set by
# the file that includes this one.
if(NOT EXISTS "${WTR_SUITES_PROGRAM}")
  message(FATAL_ERROR "Test program not built: ${WTR_SUITES_PROGRAM}")
endif()
execute_process(
  COMMAND "${WTR_SUITES_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WTR_SUITES_DIR}"
  OUTPUT_VARIABLE _wtr_listing
  ERROR_VARIABLE _wtr_errors
  RESULT_VARIABLE _wtr_result
  TIMEOUT 60)
if(NOT _wtr_result EQUAL 0)
  message(FATAL_ERROR
    "Listing the tests of ${WTR_SUITES_PROGRAM} failed (${_wtr_result}):\n${_wtr_listing}\n${_wtr_errors}")
endif()

# Times are counted in tenths of a second. The file holds lines
# "<program> <suite> <seconds>" and "<program> * <seconds>", the time a
# process of the program takes besides its suites (start, end and the leak
# check at its end).
get_filename_component(_wtr_program_name "${WTR_SUITES_PROGRAM}" NAME_WE)
set(_wtr_start 20)
if(EXISTS "${WTR_SUITES_TIMES}")
  file(STRINGS "${WTR_SUITES_TIMES}" _wtr_lines REGEX "^${_wtr_program_name} ")
  foreach(_wtr_line IN LISTS _wtr_lines)
    if(_wtr_line MATCHES "^[^ ]+ \\* ([0-9]+)\\.([0-9])$")
      set(_wtr_start "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
    elseif(_wtr_line MATCHES "^[^ ]+ ([^ ]+) ([0-9]+)\\.([0-9])$")
      set("_wtr_time_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
    endif()
  endforeach()
endif()
# The tenths a process may spend on its suites besides its start.
math(EXPR _wtr_target "${WTR_SUITES_TIMEOUT} * 10 / 6 - ${_wtr_start}")
# Each process starts the program once: short suites share one, up to a
# number that keeps the name of the CTest test, its filter, readable.
set(_wtr_group_size 16)

# One CTest test: the tests that the filter names, run as one process. Its
# cost (estimated seconds) lets CTest start the longest tests first.
function(_wtr_add_suites_test name filter tenths)
  add_test("${name}" "${WTR_SUITES_PROGRAM}" "--gtest_filter=${filter}")
  math(EXPR _cost "(${tenths} + ${_wtr_start}) / 10")
  set_tests_properties("${name}" PROPERTIES
    WORKING_DIRECTORY "${WTR_SUITES_DIR}"
    TIMEOUT "${WTR_SUITES_TIMEOUT}"
    ENVIRONMENT "${WTR_SUITES_ENVIRONMENT}"
    COST "${_cost}")
  if(WTR_SUITES_LABELS)
    set_tests_properties("${name}" PROPERTIES LABELS "${WTR_SUITES_LABELS}")
  endif()
endfunction()

# The listing: a suite's line starts in the first column and ends its name
# with a dot, the lines of its tests below it are indented; comments (the
# parameters of a test) follow "  #" and may hold any character.
string(REGEX REPLACE "  #[^\n]*" "" _wtr_listing "${_wtr_listing}")
string(REPLACE ";" "" _wtr_listing "${_wtr_listing}")
string(REPLACE "\n" ";" _wtr_listing "${_wtr_listing}")
# Disabled tests (named DISABLED_..., or in a suite so named) are listed but
# not run: a suite of disabled tests only gets no CTest test, since its
# filter would select nothing (another test runs it on purpose).
set(_wtr_suites)
set(_wtr_suite "")
foreach(_wtr_line IN LISTS _wtr_listing)
  if(_wtr_line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
    set(_wtr_suite "${CMAKE_MATCH_1}")
    set("_wtr_tests_${_wtr_suite}")
  elseif(_wtr_line MATCHES "^  +([^ ]+)" AND NOT _wtr_suite STREQUAL "")
    set(_wtr_test "${CMAKE_MATCH_1}")
    if(NOT _wtr_suite MATCHES "(^|/)DISABLED_" AND NOT _wtr_test MATCHES "^DISABLED_")
      if("${_wtr_tests_${_wtr_suite}}" STREQUAL "")
        list(APPEND _wtr_suites "${_wtr_suite}")
      endif()
      list(APPEND "_wtr_tests_${_wtr_suite}" "${_wtr_test}")
    endif()
  endif()
endforeach()

set(_wtr_group "")
set(_wtr_group_time 0)
set(_wtr_grouped 0)
foreach(_wtr_suite IN LISTS _wtr_suites)
  if(NOT DEFINED "_wtr_time_${_wtr_suite}")
    _wtr_add_suites_test("${_wtr_suite}.*" "${_wtr_suite}.*" "${_wtr_target}")
    continue()
  endif()
  set(_wtr_time "${_wtr_time_${_wtr_suite}}")
  list(LENGTH _wtr_tests_${_wtr_suite} _wtr_count)
  if(_wtr_time GREATER _wtr_target AND _wtr_count EQUAL 1)
    # One test alone: it cannot be split.
    _wtr_add_suites_test("${_wtr_suite}.*" "${_wtr_suite}.*" "${_wtr_time}")
    continue()
  elseif(_wtr_time GREATER _wtr_target)
    # Parts of about equal numbers of tests, each within the target.
    set(_wtr_tests ${_wtr_tests_${_wtr_suite}})
    math(EXPR _wtr_parts "(${_wtr_time} + ${_wtr_target} - 1) / ${_wtr_target}")
    if(_wtr_parts GREATER _wtr_count)
      set(_wtr_parts "${_wtr_count}")
    endif()
    math(EXPR _wtr_last "${_wtr_parts} - 1")
    foreach(_wtr_part RANGE ${_wtr_last})
      math(EXPR _wtr_first "${_wtr_count} * ${_wtr_part} / ${_wtr_parts}")
      math(EXPR _wtr_end "${_wtr_count} * (${_wtr_part} + 1) / ${_wtr_parts}")
      set(_wtr_filter "")
      while(_wtr_first LESS _wtr_end)
        list(GET _wtr_tests ${_wtr_first} _wtr_test)
        string(APPEND _wtr_filter ":${_wtr_suite}.${_wtr_test}")
        math(EXPR _wtr_first "${_wtr_first} + 1")
      endwhile()
      string(SUBSTRING "${_wtr_filter}" 1 -1 _wtr_filter)
      math(EXPR _wtr_number "${_wtr_part} + 1")
      math(EXPR _wtr_part_time "${_wtr_time} / ${_wtr_parts}")
      _wtr_add_suites_test("${_wtr_suite}.*#${_wtr_number}/${_wtr_parts}" "${_wtr_filter}" "${_wtr_part_time}")
    endforeach()
    continue()
  endif()
  math(EXPR _wtr_sum "${_wtr_group_time} + ${_wtr_time}")
  if(NOT _wtr_group STREQUAL "" AND (_wtr_sum GREATER _wtr_target OR _wtr_grouped EQUAL _wtr_group_size))
    _wtr_add_suites_test("${_wtr_group}" "${_wtr_group}" "${_wtr_group_time}")
    set(_wtr_group "")
    set(_wtr_group_time 0)
    set(_wtr_grouped 0)
  endif()
  if(NOT _wtr_group STREQUAL "")
    string(APPEND _wtr_group ":")
  endif()
  string(APPEND _wtr_group "${_wtr_suite}.*")
  math(EXPR _wtr_group_time "${_wtr_group_time} + ${_wtr_time}")
  math(EXPR _wtr_grouped "${_wtr_grouped} + 1")
endforeach()
if(NOT _wtr_group STREQUAL "")
  _wtr_add_suites_test("${_wtr_group}" "${_wtr_group}" "${_wtr_group_time}")
endif()
