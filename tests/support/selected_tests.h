#pragma once
// The run of a test program's main: the tests that the command line selects.

#include <gtest/gtest.h>

#include <iostream>

// Runs the selected tests. A run that selects none fails: a filter that names
// no test (a suite renamed or removed, a typing error) would otherwise pass
// with nothing checked.
inline int run_selected_tests()
{
    const int status = RUN_ALL_TESTS();
    if (GTEST_FLAG_GET(list_tests) || ::testing::UnitTest::GetInstance()->test_to_run_count() > 0)
        return status;
    std::cerr << "The filter \"" << GTEST_FLAG_GET(filter)
              << "\" selects no test of this program: nothing was checked\n";
    return 1;
}
