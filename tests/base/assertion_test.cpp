/*
 * A failed CV_ASSERT must end the process and print its expression, file and line.
 */
#include "base/assertion.h"

#include <gtest/gtest.h>

TEST(AssertionDeathTest, StopsTheProcessAndSaysWhere)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(CV_ASSERT(1 > 2), "1 > 2, file " __FILE__ ", line 8");
}
