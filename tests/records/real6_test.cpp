// The 6-byte real: byte fixtures, the grades both ways, and the rounding of stored values.
#include "records/real6.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace termello::records {
namespace {

TEST(Real6, KnownBytes) {
  struct Case {
    long double value;
    Real6 bytes;
  };
  const Case cases[] = {
      {0.0L, {0, 0, 0, 0, 0, 0}},
      {6.0L, {0x83, 0, 0, 0, 0, 0x40}},
      {1.0L, {0x81, 0, 0, 0, 0, 0}},
      {0.5L, {0x80, 0, 0, 0, 0, 0}},
      {-2.0L, {0x82, 0, 0, 0, 0, 0x80}},
      {2.5L, {0x82, 0, 0, 0, 0, 0x20}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToReal6(c.value), c.bytes) << static_cast<double>(c.value);
    EXPECT_EQ(FromReal6(c.bytes), c.value) << static_cast<double>(c.value);
  }
}

// Every grade the entry screen can produce (0.00 .. 6.00) survives storing: it reads back as the
// nearest 40-bit value, prints as the same two-decimal text, and stores to the same bytes again.
TEST(Real6, GradesInHundredthsRoundTrip) {
  for (int h = 0; h <= 600; ++h) {
    const long double grade = h / 100.0L;
    const Real6 bytes = ToReal6(grade);
    const long double back = FromReal6(bytes);
    EXPECT_LE(std::fabs(back - grade), grade * std::ldexp(1.0L, -40)) << h;
    char text[16];
    std::snprintf(text, sizeof text, "%4.2Lf", back);
    char want[16];
    std::snprintf(want, sizeof want, "%d.%02d", h / 100, h % 100);
    EXPECT_STREQ(text, want);
    EXPECT_EQ(ToReal6(back), bytes) << h;
  }
}

// The bit below the 40 stored bits rounds the magnitude up, for both signs.
TEST(Real6, HalfwayRoundsMagnitudeUp) {
  const long double ulp = std::ldexp(1.0L, -39);  // one unit of the last stored bit at 1.0
  EXPECT_EQ(FromReal6(ToReal6(1.0L + ulp / 2)), 1.0L + ulp);
  EXPECT_EQ(FromReal6(ToReal6(-(1.0L + ulp / 2))), -(1.0L + ulp));
  EXPECT_EQ(FromReal6(ToReal6(1.0L + ulp / 4)), 1.0L);
  // A carry out of the fraction raises the exponent.
  EXPECT_EQ(ToReal6(2.0L - ulp / 2), ToReal6(2.0L));
}

TEST(Real6, OutOfRangeMagnitudes) {
  EXPECT_EQ(ToReal6(std::ldexp(1.0L, -200)), (Real6{0, 0, 0, 0, 0, 0}));
  const Real6 big = ToReal6(std::ldexp(1.0L, 300));
  EXPECT_EQ(big[0], 255);
  EXPECT_EQ(ToReal6(NAN), (Real6{0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace termello::records
