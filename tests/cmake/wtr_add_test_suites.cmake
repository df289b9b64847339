# Run by CTest before the tests (see WattrelTestPrograms.cmake): registers the
# suites of a GoogleTest program as CTest tests, each a process run with the
# filter "<suite>.*" or, for short suites, "<suite>.*:<suite>.*:...". The
# variables WTR_SUITES_PROGRAM, WTR_SUITES_DIR,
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

# Seconds that the suites of more than about ten seconds take in the sanitized
# build, three at a time on two processors. CTest starts the costliest tests
# first once it knows their cost, but before a build directory's first run it
# knows none and starts them in the order they are listed, which can leave a
# long suite running alone at the end of a parallel run. Only the order
# matters: the figures need not be exact.
set(_wtr_suite_costs
  "Wattrel.*=189"
  "SerentaEditEquivalence.*=82"
  "BundledTalvex10.*=66"
  "BundledSamples/GoldenOutputs.*=49"
  "GrvMainWindowStandalone.*=48"
  "BundledSamples/BundledSampleConsistency.*=40"
  "BundledSerentaModel.*=35"
  "GrvZanInstanceTestDriverDeathTest.*=31"
  "BundledTalvex10Export.*=31"
  "ImportData.*=30"
  "BundledTalvex10Regulators.*=30"
  "BundledSamples/GrvMainWindowStandaloneFit.*=28"
  "BothFamilies/BundledEntryRanges.*=28"
  "GrvZanInstanceDeathTest.*=25"
  "BundledTalvex10Full.*=25"
  "BundledTalvex10Edits.*=24"
  "BundledTalvex10Thermal.*=23"
  "BundledTalvex10PageChecks.*=23"
  "GrvColumnTable.*=20"
  "SerentaExport.*=17"
  "XmlParser.*=17"
  "GrvMainWindowMui/0.*=16"
  "ZanmCmdlineStandalone.*=16"
  "BundledSerentaTransceivers.*=15"
  "IpWorksheet.*=15"
  "GrvMainWindowMui/1.*=15"
  "GrvSingletonGroup.*=14"
  "GrvZanInstanceGuiGroupsDeathTest.*=13"
  "BundledTalvex10XcvrBlocks.*=12")

# One CTest test: the suites that the filter names, run as one process.
function(_wtr_add_suites_test filter)
  add_test("${filter}" "${WTR_SUITES_PROGRAM}" "--gtest_filter=${filter}")
  set_tests_properties("${filter}" PROPERTIES
    WORKING_DIRECTORY "${WTR_SUITES_DIR}"
    TIMEOUT "${WTR_SUITES_TIMEOUT}"
    ENVIRONMENT "${WTR_SUITES_ENVIRONMENT}")
  if(ARGC GREATER 1)
    set_tests_properties("${filter}" PROPERTIES COST "${ARGV1}")
  endif()
  if(WTR_SUITES_LABELS)
    set_tests_properties("${filter}" PROPERTIES LABELS "${WTR_SUITES_LABELS}")
  endif()
endfunction()

# Suites with a cost figure run on their own. The others, which take a second
# or two, run eight to a process in the order listed ("A.*:B.*:..."), as the
# start of a sanitized program costs about half a second of processor time.
set(_wtr_group_size 8)
set(_wtr_group "")
set(_wtr_grouped 0)

# Suite lines start in the first column and end their name with a dot; the
# lines of tests below them are indented.
string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_/]*\\." _wtr_suites "${_wtr_listing}")
foreach(_wtr_suite IN LISTS _wtr_suites)
  string(STRIP "${_wtr_suite}" _wtr_suite)
  string(REGEX REPLACE "\\.$" ".*" _wtr_test "${_wtr_suite}")
  set(_wtr_cost_of_test "")
  foreach(_wtr_cost IN LISTS _wtr_suite_costs)
    if(_wtr_cost MATCHES "^(.*)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL _wtr_test)
      set(_wtr_cost_of_test "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  if(_wtr_cost_of_test)
    _wtr_add_suites_test("${_wtr_test}" "${_wtr_cost_of_test}")
    continue()
  endif()
  if(_wtr_group)
    string(APPEND _wtr_group ":")
  endif()
  string(APPEND _wtr_group "${_wtr_test}")
  math(EXPR _wtr_grouped "${_wtr_grouped} + 1")
  if(_wtr_grouped EQUAL _wtr_group_size)
    _wtr_add_suites_test("${_wtr_group}")
    set(_wtr_group "")
    set(_wtr_grouped 0)
  endif()
endforeach()
if(_wtr_group)
  _wtr_add_suites_test("${_wtr_group}")
endif()
