# Run by CTest before the tests (see WattrelTestPrograms.cmake): registers one
# test per suite of a GoogleTest program, run as one process with the filter
# "<suite>.*". The variables WTR_SUITES_PROGRAM, WTR_SUITES_DIR,
# WTR_SUITES_TIMEOUT, WTR_SUITES_ENVIRONMENT and WTR_SUITES_LABELS are set by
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

# Seconds that the longest suites take in the sanitized build on one of two
# processors. CTest starts the costliest tests first once it knows their cost,
# but before a build directory's first run it knows none and starts them in
# the order they are listed, which can leave a long suite running alone at the
# end of a parallel run. Only the order matters: the figures need not be exact.
set(_wtr_suite_costs
  "Wattrel.*=120"
  "SerentaEditEquivalence.*=70"
  "BundledSerentaModel.*=56"
  "BundledSamples/GoldenOutputs.*=42"
  "GrvMainWindowStandalone.*=40"
  "BundledTalvex10.*=36"
  "BundledSamples/BundledSampleConsistency.*=32"
  "BundledSerentaTransceivers.*=31"
  "GrvZanInstanceTestDriverDeathTest.*=27"
  "BothFamilies/BundledEntryRanges.*=21"
  "BundledSamples/GrvMainWindowStandaloneFit.*=18"
  "BundledTalvex10Thermal.*=16"
  "ImportData.*=15")

# Suite lines start in the first column and end their name with a dot; the
# lines of tests below them are indented.
string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_/]*\\." _wtr_suites "${_wtr_listing}")
foreach(_wtr_suite IN LISTS _wtr_suites)
  string(STRIP "${_wtr_suite}" _wtr_suite)
  string(REGEX REPLACE "\\.$" ".*" _wtr_test "${_wtr_suite}")
  add_test("${_wtr_test}" "${WTR_SUITES_PROGRAM}" "--gtest_filter=${_wtr_test}")
  set_tests_properties("${_wtr_test}" PROPERTIES
    WORKING_DIRECTORY "${WTR_SUITES_DIR}"
    TIMEOUT "${WTR_SUITES_TIMEOUT}"
    ENVIRONMENT "${WTR_SUITES_ENVIRONMENT}")
  foreach(_wtr_cost IN LISTS _wtr_suite_costs)
    if(_wtr_cost MATCHES "^(.*)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL _wtr_test)
      set_tests_properties("${_wtr_test}" PROPERTIES COST "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  if(WTR_SUITES_LABELS)
    set_tests_properties("${_wtr_test}" PROPERTIES LABELS "${WTR_SUITES_LABELS}")
  endif()
endforeach()
