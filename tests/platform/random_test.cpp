// Random sources: a seed fixes the sequence, every result is below its bound.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/random_sources.hpp"

namespace termello::platform {
namespace {

// Draws from one generator in sequence, so each call to Below advances the state of the Random
// passed in and later draws depend on earlier ones.
std::vector<std::uint32_t> Draw(Random& r, std::uint32_t bound, int n) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.Below(bound));
  return out;
}

TEST(SeededRandom, SameSeedSameSequence) {
  SeededRandom a(42), b(42), c(43);
  const auto first = Draw(a, 90, 50);
  EXPECT_EQ(first, Draw(b, 90, 50));
  EXPECT_NE(first, Draw(c, 90, 50));
}

TEST(SeededRandom, StaysBelowTheBoundAndCoversIt) {
  SeededRandom r(7);
  std::set<std::uint32_t> seen;
  // With 2000 draws over 50 values, missing even one would be very unlikely for an even spread,
  // and the fixed seed makes the outcome repeatable.
  for (std::uint32_t v : Draw(r, 50, 2000)) {
    ASSERT_LT(v, 50u);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 50u);  // station numbers 1..50 can all come up
  EXPECT_EQ(r.Below(1), 0u);
  EXPECT_EQ(r.Below(0), 0u);
  EXPECT_LT(r.Below(UINT32_MAX), UINT32_MAX);
}

TEST(TheRandom, CanBeReplacedAndRestored) {
  SeededRandom fixed(1);
  SetRandom(&fixed);
  EXPECT_EQ(&TheRandom(), &fixed);
  // TheRandom hands out the address of this local, so it must be unset before fixed goes out of
  // scope.
  SetRandom(nullptr);
  EXPECT_NE(&TheRandom(), &fixed);
  EXPECT_LT(TheRandom().Below(90), 90u);
}

}  // namespace
}  // namespace termello::platform
