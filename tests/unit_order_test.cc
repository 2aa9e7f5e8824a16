// Unit tests of the dictionary ordering.

#include <gtest/gtest.h>

TEST(Order, Placeholder)
{
}
