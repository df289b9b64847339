// The main of every test program without a QApplication.

#include "selected_tests.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return run_selected_tests();
}
