// Error classes, displayed numbers and the file layer's error state.
#include <gtest/gtest.h>

#include "isam/engine_error_state.hpp"
#include "isam/error_numbers.hpp"
#include "isam/test_engine.hpp"

namespace termello::isam {
namespace {

// Follows an error from its source to what the program sees: DOS codes and critical flags become
// engine numbers, and a number yields a class and a displayed value. EngineErrorState holds on to
// the first failure until Clear or Replace, so the tests clear it between steps. SavedErrorState
// sets that state aside for one scope.
TEST(ErrorClassTest, EveryRangeHasItsClass) {
  struct Case {
    ErrorNumber n;
    int cls;
  };
  // From 0x3000 to 0x7FFF the class in these rows is the top hex digit less 2, so 0x405E gives 2
  // and 0x703A gives 5. From 0x8000 on it is 99. Lower numbers follow no such pattern: 10299 is
  // class 1, 10300 class 4.
  const Case cases[] = {
      {0, 0},
      {9903, 1}, {10200, 1}, {10230, 1}, {10299, 1}, {10410, 1},
      {9900, 2}, {10110, 2}, {10306, 2}, {10330, 2}, {10332, 2}, {10335, 2}, {10355, 2},
      {10397, 2}, {10399, 2},
      {10001, 3}, {10004, 3}, {10009, 3},
      {10000, 4}, {10010, 4}, {10140, 4}, {10170, 4}, {10300, 4}, {10398, 4}, {9901, 4},
      {9500 + 5, 4}, {10411, 4},
      {0x3001, 1}, {0x3FFF, 1}, {0x405E, 2}, {0x5000, 3}, {0x6010, 4}, {0x601B, 4},
      {0x703A, 5}, {0x7062, 5}, {0x8000, 99}, {0xFFFF, 99},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorClass(c.n), c.cls) << c.n;
}

TEST(ErrorClassTest, DisplayedNumberIsTheLowTwelveBitsFromThreeThousandHex) {
  EXPECT_EQ(DisplayedNumber(10230), 10230);
  EXPECT_EQ(DisplayedNumber(0x2FFF), 0x2FFF);
  EXPECT_EQ(DisplayedNumber(0x3001), 1);
  // 0x601B keeps 0x01B, which is 27; 0x2FFF above lies just below the limit and stays whole.
  EXPECT_EQ(DisplayedNumber(0x601B), 27);
  EXPECT_EQ(DisplayedNumber(0x703A), 58);
}

TEST(EngineErrorStateTest, DosCodesBecomeEngineNumbers) {
  namespace dos = platform::dos;
  struct Case {
    platform::DosError code;
    // Matters for kInvalidAccessCode in this table: 9908 when opening, 10140 otherwise.
    bool onOpen;
    ErrorNumber n;
  };
  const Case cases[] = {
      {dos::kFileNotFound, false, 9903},      {dos::kPathNotFound, false, 9900},
      {dos::kTooManyOpenFiles, false, 9901},  {dos::kInvalidHandle, false, 9904},
      {dos::kInvalidAccessCode, true, 9908},  {dos::kInvalidAccessCode, false, 10140},
      {dos::kDriveNotReady, false, 10110},    {dos::kAccessDenied, false, 10140},
      {dos::kGeneralFailure, false, 10140},   {dos::kDiskFull, false, 10075},
  };
  for (const Case& c : cases) EXPECT_EQ(FromDos(c.code, c.onOpen), c.n) << c.code;
}

TEST(EngineErrorStateTest, KeepsTheFirstFailureAndItsDosCall) {
  EngineErrorState s;
  EXPECT_EQ(s.FailDos(platform::dos::kAccessDenied, dosfn::kWrite), 10140);
  // A later failure of the same operation gives back the first one's number.
  EXPECT_EQ(s.FailDos(platform::dos::kFileNotFound, dosfn::kOpen), 10140);
  // Fail returns the number already stored, not its argument, so a caller can pass the result
  // straight on.
  EXPECT_EQ(s.Fail(10070), 10140);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.errorNumber, 10140);
  EXPECT_EQ(s.dosError, platform::dos::kAccessDenied);
  EXPECT_EQ(s.dosFunction, dosfn::kWrite);
  EXPECT_EQ(s.Replace(10003), 10003);  // the journal's undo number takes over
  EXPECT_EQ(s.errorNumber, 10003);
  s.Clear();
  EXPECT_TRUE(s.ok);
  EXPECT_EQ(s.errorNumber, 0);
  EXPECT_EQ(s.dosError, 0);
}

TEST(EngineErrorStateTest, CriticalFlagsTurnIntoNumbersOnce) {
  EngineErrorState s;
  EXPECT_EQ(s.Check(), 0);
  s.criticalError = true;
  EXPECT_EQ(s.Check(), 10110);
  EXPECT_EQ(s.errorNumber, 10110);
  // Without this the stored 10110 would stand as the first failure and hide the number of the next
  // flag.
  s.Clear();
  s.otherError = true;
  EXPECT_EQ(s.Check(), 10140);
  s.Clear();
  EXPECT_EQ(s.Check(), 0);
}

TEST(EngineErrorStateTest, SavedStateComesBackAfterAnInternalQuery) {
  TestEngine engine;
  engine.ErrorState().Clear();
  EXPECT_EQ(engine.ErrorState().Fail(10200), 10200);
  {
    const SavedErrorState keep(engine.ErrorState());
    // The inner query needs an empty state, or Fail would give back 10200 instead of 10075. The
    // end of the scope restores 10200.
    engine.ErrorState().Clear();
    EXPECT_EQ(engine.ErrorState().Fail(10075), 10075);
  }
  EXPECT_EQ(engine.ErrorState().errorNumber, 10200);
  engine.ErrorState().Clear();
}

}  // namespace
}  // namespace termello::isam
