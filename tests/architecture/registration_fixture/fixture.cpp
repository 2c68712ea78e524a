// A binary whose second suite a registration by suite name leaves out: built, listed
// and never run. Only listed by the registration test, never run.
#include <gtest/gtest.h>

TEST(Registered, IsRun) {
  EXPECT_STREQ(testing::UnitTest::GetInstance()->current_test_suite()->name(), "Registered");
}

TEST(Unregistered, IsBuiltButNeverRun) {
  EXPECT_STREQ(testing::UnitTest::GetInstance()->current_test_suite()->name(), "Unregistered");
}
