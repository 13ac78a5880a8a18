// The index browser on a shared fileblock: the read lock around each data operation, the lock
// break every 64 key steps, a lock held by the owner left alone, lock conflicts not asked about
// while rows are read, and the idle refresh every interval in a network mode.
#include <gtest/gtest.h>

#include "index_browser_test_fixture.hpp"
#include "isam/net_lock.hpp"
#include "toolkit/status.hpp"

namespace termello::records::testing {
namespace {

namespace key = platform::key;

// A lock implementation that records the fileblock locks of one station.
class RecordingLock final : public isam::NetLock {
 public:
  std::uint16_t StationNumber(const isam::FileLayerBlock&) const override { return 1; }
  bool HoldsLock(const isam::FileLayerBlock&) const override { return readHeld || writeHeld; }
  bool HoldsWriteLock(const isam::FileLayerBlock&) const override { return writeHeld; }
  std::uint16_t ReadLock(isam::FileLayerBlock&) override {
    ++readLocks;
    if (refuse) return 10332;
    readHeld = true;
    return 0;
  }
  std::uint16_t WriteLock(isam::FileLayerBlock&) override {
    writeHeld = true;
    return 0;
  }
  std::uint16_t Unlock(isam::FileLayerBlock&) override {
    if (readHeld) ++unlocks;
    readHeld = writeHeld = false;
    return 0;
  }
  std::uint16_t BeginRead(isam::FileLayerBlock&, bool& taken) override {
    taken = false;
    return 0;
  }
  std::uint16_t EndRead(isam::FileLayerBlock&, bool) override { return 0; }
  std::uint16_t RequireWrite(isam::FileLayerBlock&) override { return 0; }

  bool readHeld = false, writeHeld = false, refuse = false;
  int readLocks = 0, unlocks = 0;
};

// The browser as it runs when the engine is in a network mode; it counts the rows it builds.
class NetBrowser final : public IndexBrowser {
 public:
  int built = 0;

 protected:
  std::uint8_t EngineNetMode() const override { return isam::netmode::kNovell; }
  void BuildRow(BrowserRow& row) override {
    ++built;
    IndexBrowser::BuildRow(row);
  }
};

class IndexBrowserShared : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    fb_ = MakeFileblock(true);
    engine_.SetNetLock(&lock_);
  }
  void TearDown() override {
    engine_.SetNetLock(nullptr);
    BrowserTest::TearDown();
  }
  void ResetCounts() {
    lock_.readLocks = lock_.unlocks = 0;
    clock_.slept.clear();
  }
  int Breaks() const { return static_cast<int>(std::count(clock_.slept.begin(), clock_.slept.end(), 50u)); }

  RecordingLock lock_;
};

TEST_F(IndexBrowserShared, EachOperationHoldsTheReadLockOnlyWhileItWorks) {
  AddNumbered(30);
  NetBrowser b;
  ASSERT_EQ(b.Create(Setup(10)), toolkit::status::kOk);
  ResetCounts();
  ASSERT_TRUE(b.FirstPage());
  EXPECT_EQ(lock_.readLocks, 1);
  EXPECT_EQ(lock_.unlocks, 1);
  EXPECT_FALSE(lock_.readHeld);
  ASSERT_TRUE(b.PageDown());
  ASSERT_TRUE(b.Refresh());
  ASSERT_TRUE(b.ReadCurrentRecord());
  EXPECT_EQ(lock_.readLocks, 4);
  EXPECT_EQ(lock_.unlocks, 4);
  EXPECT_FALSE(lock_.readHeld);
  EXPECT_EQ(Breaks(), 0);
}

TEST_F(IndexBrowserShared, EverySixtyFourthKeyStepReleasesTheLockFor50Ms) {
  AddNumbered(30);
  NetBrowser b;
  ASSERT_EQ(b.Create(Setup(10)), toolkit::status::kOk);
  ResetCounts();
  // A first page is 10 key steps (the search and 9 next keys): the 64th step is in the 7th.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(b.FirstPage());
  EXPECT_EQ(Breaks(), 0);
  ASSERT_TRUE(b.FirstPage());
  EXPECT_EQ(Breaks(), 1);
  EXPECT_EQ(lock_.readLocks, 8);
  EXPECT_EQ(lock_.unlocks, 8);
  EXPECT_FALSE(lock_.readHeld);
  EXPECT_EQ(Names(b), Range(1, 10));
}

TEST_F(IndexBrowserShared, ALockTheOwnerHoldsIsNeitherTakenNorReleased) {
  AddNumbered(30);
  NetBrowser b;
  ASSERT_EQ(b.Create(Setup(10)), toolkit::status::kOk);
  ASSERT_EQ(fb_->ReadLockFileBlock(), 0);
  ResetCounts();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(b.FirstPage());
  EXPECT_EQ(lock_.readLocks, 0);
  EXPECT_EQ(lock_.unlocks, 0);
  EXPECT_TRUE(lock_.readHeld);
  EXPECT_EQ(Breaks(), 0);
}

TEST_F(IndexBrowserShared, RowsAreBuiltUnderTheBrowsersLockOnlyInANetworkMode) {
  AddNumbered(5);
  auto run = [&](IndexBrowser& b) {
    std::vector<bool> held;
    BrowserSpec s = Setup(10);
    auto build = s.buildRow;
    s.buildRow = [&, build](BrowserRow& row) {
      held.push_back(lock_.readHeld);
      build(row);
    };
    EXPECT_EQ(b.Create(s), toolkit::status::kOk);
    EXPECT_TRUE(b.FirstPage());
    EXPECT_EQ(b.FilledRows(), 5);
    EXPECT_FALSE(lock_.readHeld);
    return held;
  };
  NetBrowser shared;
  EXPECT_EQ(run(shared), std::vector<bool>(5, true));
  // Without a network mode the engine's implicit lock ends with each of its operations.
  IndexBrowser single;
  EXPECT_EQ(run(single), std::vector<bool>(5, false));
}

TEST_F(IndexBrowserShared, LockConflictWhileReadingRowsIsNotAskedAndKeepsTheRows) {
  AddNumbered(30);
  std::vector<std::uint8_t> asked;
  BrowserSpec s = Setup(10);
  s.options.retryQuestion = [&](std::string_view, std::uint8_t type) {
    asked.push_back(type);
    return false;
  };
  NetBrowser b;
  ASSERT_EQ(b.Create(s), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  lock_.refuse = true;
  EXPECT_FALSE(b.PageDown());
  EXPECT_TRUE(b.Failed());
  EXPECT_EQ(Names(b), Range(1, 10));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(stops_, 0);
  // Outside the browser's reads the owner's handler answers.
  EXPECT_NE(fb_->ReadLockFileBlock(), 0);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), isam::question::kFileblockLock);
  lock_.refuse = false;
  ASSERT_TRUE(b.PageDown());
  EXPECT_FALSE(b.Failed());
  EXPECT_EQ(Names(b), Range(11, 20));
}

// Idle refresh: another station deletes the highlighted record while the user waits.
class IndexBrowserIdle : public BrowserTest {
 protected:
  template <class Browser>
  std::string RunIdle(Browser& b, bool noIdleRefresh = false, int idlePolls = 40,
                      TestClock* browserClock = nullptr) {
    std::vector<std::int32_t> refs;
    for (int i = 1; i <= 5; ++i) refs.push_back(Add(Name(i)));
    BrowserSpec s = Setup(5);
    s.options.noIdleRefresh = noIdleRefresh;
    if (browserClock != nullptr) s.options.clock = browserClock;
    EXPECT_EQ(b.Create(s), toolkit::status::kOk);
    b.SetIdleRefreshInterval(2000);
    EXPECT_TRUE(b.FirstPage());
    EXPECT_TRUE(b.LineDown());
    bool deleted = false;
    b.Commands().hooks.keyPressed = [&] {
      if (!deleted) {
        deleted = true;
        Remove(refs[1]);
      }
      return toolkit::Input().EventWaiting();
    };
    (browserClock != nullptr ? *browserClock : clock_).perNow = 100;  // each look at the clock takes 100 ms
    Term().Idle(idlePolls).Key(key::kEsc);
    EXPECT_EQ(b.Process(), toolkit::kCmdQuit);
    return Utf8(3, 4, 4);  // screen line 2 of the window
  }
};

TEST_F(IndexBrowserIdle, RowsAreReadAgainAfterTheIntervalInANetworkMode) {
  NetBrowser b;
  EXPECT_EQ(RunIdle(b), "N003") << Dump();
  EXPECT_EQ(Current(b), "N003");
  EXPECT_EQ(b.CurrentRow(), 2);
}

TEST_F(IndexBrowserIdle, TheIntervalIsMeasuredAcrossMidnight) {
  // The time of day starts again at midnight: the wait must neither end there (before the
  // interval) nor last a day. Each poll looks at the clock once (100 ms).
  clock_.ms = 24ull * 3600 * 1000 - 500;
  {
    NetBrowser b;
    EXPECT_EQ(RunIdle(b, false, 15), "N002");  // 1.5 s: no refresh yet
  }
  BrowserTest::TearDown();
  BrowserTest::SetUp();
  clock_.ms = 24ull * 3600 * 1000 - 500;
  NetBrowser b;
  EXPECT_EQ(RunIdle(b, false, 40), "N003");
}

// The interval is timed by the clock the owner gives the browser, not the platform's: here the
// platform's stands still while the browser's runs.
TEST_F(IndexBrowserIdle, TheIntervalIsTimedByTheBrowsersOwnClock) {
  TestClock own;
  const std::uint64_t platformMs = clock_.ms;
  NetBrowser b;
  EXPECT_EQ(RunIdle(b, false, 40, &own), "N003") << Dump();
  EXPECT_EQ(Current(b), "N003");
  EXPECT_EQ(clock_.ms, platformMs);
}

TEST_F(IndexBrowserIdle, NoIdleRefreshWithoutANetworkModeOrWhenSuppressed) {
  {
    IndexBrowser b;
    EXPECT_EQ(RunIdle(b), "N002");
  }
  BrowserTest::TearDown();
  BrowserTest::SetUp();
  NetBrowser b;
  EXPECT_EQ(RunIdle(b, true), "N002");
}

}  // namespace
}  // namespace termello::records::testing
