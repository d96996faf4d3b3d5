/*
 * Checks nothing but that the test program builds and links.
 */
#include <gtest/gtest.h>
TEST(build, links) { SUCCEED(); }
