/*
 * Seeds the port's generator with 1 and compares its first five values.
 */
#include <gtest/gtest.h>

#include "port/crt.h"

TEST(crt_rand, sequence_of_the_original_runtime) {
  port::srand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int v : expected) EXPECT_EQ(port::rand(), v);
  port::srand(1);
}
