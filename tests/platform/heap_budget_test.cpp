// The heap budget refuses what does not fit instead of failing, and reservations give back
// exactly what they took.
#include <gtest/gtest.h>

#include <utility>

#include "platform/heap_budget.hpp"

namespace termello::platform {
namespace {

TEST(HeapBudget, RefusesWhatDoesNotFit) {
  HeapBudget budget(1000);
  EXPECT_TRUE(budget.TryReserve(600));
  EXPECT_FALSE(budget.TryReserve(401));  // nothing is counted for a refused request
  EXPECT_EQ(budget.Free(), 400u);
  EXPECT_TRUE(budget.TryReserve(400));
  EXPECT_EQ(budget.LargestFree(), 0u);
  budget.Release(2000);  // releasing more than is used cannot wrap around
  EXPECT_EQ(budget.Free(), 1000u);
}

TEST(HeapReservation, GivesBackWhatItTook) {
  const std::size_t before = Heap().Free();
  {
    HeapReservation frames(500000);
    ASSERT_TRUE(frames.ok());
    EXPECT_EQ(Heap().Free(), before - 500000);
    HeapReservation moved(std::move(frames));
    EXPECT_EQ(Heap().Free(), before - 500000);
    HeapReservation tooBig(Heap().Free() + 1);
    EXPECT_FALSE(tooBig.ok());
    EXPECT_EQ(Heap().Free(), before - 500000);
    moved = HeapReservation(654);
    EXPECT_EQ(Heap().Free(), before - 654);
  }
  EXPECT_EQ(Heap().Free(), before);
}

}  // namespace
}  // namespace termello::platform
