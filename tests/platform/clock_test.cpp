// Clocks and DOS file times: the manual clock's date arithmetic, the real clock's fields, and
// the packed DOS date/time form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/civil_date.hpp"
#include "platform/dos_file_time.hpp"
#include "support/manual_clock.hpp"
#include "platform/system_clock.hpp"

namespace termello::platform {
namespace {

// Fields stand in the order that the DateTime initializers here use. Weekday counts from Sunday as
// 0, so 2000-01-01, a Saturday, is 6.
struct Moment {
  int year, month, day, hour, minute, second, hundredths, weekday;
};

// Uses EXPECT rather than ASSERT, so one run reports each field that differs, labelled with the
// case.
void ExpectMoment(const DateTime& t, const Moment& m, const char* what) {
  EXPECT_EQ(t.year, m.year) << what;
  EXPECT_EQ(t.month, m.month) << what;
  EXPECT_EQ(t.day, m.day) << what;
  EXPECT_EQ(t.hour, m.hour) << what;
  EXPECT_EQ(t.minute, m.minute) << what;
  EXPECT_EQ(t.second, m.second) << what;
  EXPECT_EQ(t.hundredths, m.hundredths) << what;
  EXPECT_EQ(t.weekday, m.weekday) << what;
}

TEST(ManualClock, CarriesOverDayMonthAndYearEnds) {
  struct Case {
    const char* what;
    DateTime start;
    std::uint64_t advanceMs;
    Moment expected;
  };
  // The start weekday is left at 0 even where the date is no Sunday, so the expected one can only
  // come from the date itself. In the first case 59.99 s plus 10 ms makes 60.00 s, which carries
  // through minute, hour, day and month into 2000. In "hundredths", 3.00 s plus 1234 ms is 4.234
  // s, read as 4 s and 23 hundredths.
  const Case cases[] = {
      {"midnight and year end", {1999, 12, 31, 23, 59, 59, 99, 0}, 10, {2000, 1, 1, 0, 0, 0, 0, 6}},
      {"leap day", {2024, 2, 28, 23, 0, 0, 0, 0}, 3600000, {2024, 2, 29, 0, 0, 0, 0, 4}},
      {"no leap day", {2023, 2, 28, 12, 0, 0, 0, 0}, 86400000, {2023, 3, 1, 12, 0, 0, 0, 3}},
      {"century without leap day", {2100, 2, 28, 0, 0, 0, 0, 0}, 86400000, {2100, 3, 1, 0, 0, 0, 0, 1}},
      {"end of a 30-day month", {2026, 4, 30, 23, 59, 30, 0, 0}, 45000, {2026, 5, 1, 0, 0, 15, 0, 5}},
      {"hundredths", {2026, 12, 22, 9, 5, 3, 0, 0}, 1234, {2026, 12, 22, 9, 5, 4, 23, 2}},
      {"weeks later", {2026, 12, 22, 9, 0, 0, 0, 0}, 14ull * 86400000, {2027, 1, 5, 9, 0, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    ManualClock clock(c.start);
    clock.AdvanceMs(c.advanceMs);
    ExpectMoment(clock.Now(), c.expected, c.what);
  }
}

TEST(ManualClock, StartsOnTheFirstDosDayAndSleepingMovesTime) {
  ManualClock clock;
  ExpectMoment(clock.Now(), {1980, 1, 1, 0, 0, 0, 0, 2}, "start");
  clock.SleepMs(64);
  EXPECT_EQ(clock.MonotonicMs(), 64u);
  // 64 ms is 6 whole hundredths; the remaining 4 ms are cut off, not rounded.
  EXPECT_EQ(clock.Now().hundredths, 6);

  // Setting an earlier time never turns the monotonic count back.
  clock.Set({1979, 12, 31, 23, 0, 0, 0, 0});
  EXPECT_EQ(clock.MonotonicMs(), 64u);
  // The clock holds a date before 1980 as given; clamping belongs to the packed DOS form.
  ExpectMoment(clock.Now(), {1979, 12, 31, 23, 0, 0, 0, 1}, "set back");
}

TEST(ManualClock, ServesAsTheProcessWideClock) {
  ManualClock clock({2026, 12, 22, 9, 5, 3, 0, 0});
  SetClock(&clock);
  TheClock().SleepMs(1000);
  EXPECT_EQ(clock.Now().second, 4);
  // The clock is a local of this test, so it must be taken out before it is destroyed, or
  // TheClock() would refer to a dead object.
  SetClock(nullptr);
  EXPECT_NE(&TheClock(), &clock);
}

TEST(SystemClock, ReportsTheLocalDateWithItsWeekday) {
  SystemClock clock;
  const DateTime t = clock.Now();
  EXPECT_GE(t.year, 2000);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
  EXPECT_TRUE(t.second >= 0 && t.second <= 59);
  EXPECT_TRUE(t.hundredths >= 0 && t.hundredths <= 99);
  // Computed from the same reading, so midnight passing during the test cannot make date and
  // weekday disagree.
  EXPECT_EQ(t.weekday, WeekdayOfDays(DaysFromCivil(t.year, t.month, t.day)));
}

TEST(SystemClock, SleepsAtLeastAsLongAsAsked) {
  SystemClock clock;
  const std::uint64_t before = clock.MonotonicMs();
  clock.SleepMs(30);
  // Only a lower bound, because the system may wake a sleeper late.
  EXPECT_GE(clock.MonotonicMs() - before, 30u);
}

// The end-to-end tests fix the date with faketime; the real clock must take it from there.
TEST(SystemClock, FollowsFaketime) {
  if (std::system("command -v faketime >/dev/null 2>&1") != 0) GTEST_SKIP() << "no faketime";
  char self[4096];
  // readlink writes no terminating zero, so the returned length marks the end of the path.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  const std::string exe(self, static_cast<std::size_t>(n));
  const std::string probe = exe.substr(0, exe.rfind('/')) + "/clock_probe";
  if (::access(probe.c_str(), X_OK) != 0) GTEST_SKIP() << "clock_probe is not built";
  // A sanitizer build's probe must accept faketime's library being loaded before its runtime.
  // The library is preloaded directly where it is found: the faketime wrapper names a semaphore
  // after itself and fails now and then when many tests start it at once.
  std::string atFixedDate = "faketime '2026-12-22 09:05:03' ";
  for (const char* lib : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1"}) {
    if (::access(lib, R_OK) == 0) {
      // With "@" the faked clock starts at this moment and runs on; without it, time would stand
      // still.
      atFixedDate = std::string("FAKETIME='@2026-12-22 09:05:03' LD_PRELOAD=") + lib + " ";
      break;
    }
  }
  const std::string cmd = "ASAN_OPTIONS=verify_asan_link_order=0 " + atFixedDate + "'" + probe + "'";
  FILE* out = ::popen(cmd.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[128] = {};
  const bool got = std::fgets(line, sizeof line, out) != nullptr;
  ::pclose(out);
  // Checked only after pclose, so a probe that prints nothing still has its pipe closed.
  ASSERT_TRUE(got);
  // The probe prints no seconds: starting at 09:05:03, it has 57 seconds before the minute
  // changes.
  EXPECT_EQ(std::string(line), "22.12.2026 09:05 weekday 2\n");
}

TEST(CivilDate, DayNumbersRoundTrip) {
  // The range takes in 1900 and 2100, which have no leap day, and 2000, which has one. A step of
  // 37 days varies the day of the month.
  for (std::int64_t day = DaysFromCivil(1899, 12, 25); day < DaysFromCivil(2101, 1, 10); day += 37) {
    const CivilDate d = CivilFromDays(day);
    ASSERT_EQ(DaysFromCivil(d.year, d.month, d.day), day);
  }
  EXPECT_EQ(DaysFromCivil(2026, 0, 1), DaysFromCivil(2025, 12, 1));  // month 0 carries back
}

TEST(DosFileTime, PacksFieldsAsDosStoresThem) {
  struct Case {
    const char* what;
    DateTime t;
    std::uint16_t date, time;
  };
  // The date word is (year - 1980) << 9 | month << 5 | day, so 2026 gives 46. The time word is
  // hour << 11 | minute << 5 | second / 2, so 3 seconds give 1. Clamping replaces the whole
  // moment: noon on 1979-06-01 becomes midnight on 1980-01-01.
  const Case cases[] = {
      {"first day", {1980, 1, 1, 0, 0, 0, 0, 2}, 0x0021, 0x0000},
      {"seconds are halved", {2026, 12, 22, 9, 5, 3, 0, 2}, (46 << 9) | (12 << 5) | 22, (9 << 11) | (5 << 5) | 1},
      {"last moment", {2107, 12, 31, 23, 59, 59, 0, 0}, 0xFF9F, 0xBF7D},
      {"before 1980 clamps", {1979, 6, 1, 12, 0, 0, 0, 0}, 0x0021, 0x0000},
      {"after 2107 clamps", {2200, 1, 1, 0, 0, 0, 0, 0}, 0xFF9F, 0xBF7D},
  };
  for (const Case& c : cases) {
    const DosFileTime p = PackDosFileTime(c.t);
    EXPECT_EQ(p.date, c.date) << c.what;
    EXPECT_EQ(p.time, c.time) << c.what;
  }
  const DateTime back = UnpackDosFileTime({(46 << 9) | (12 << 5) | 22, (9 << 11) | (5 << 5) | 1});
  // The odd second is lost in packing, so 3 comes back as 2. The weekday is not stored and has to
  // be worked out from the date.
  ExpectMoment(back, {2026, 12, 22, 9, 5, 2, 0, 2}, "unpacked");
}

}  // namespace
}  // namespace termello::platform
