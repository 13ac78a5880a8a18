// Two engines in one process are two programs: each has its own files, page buffer, error state,
// stop handler, locks and fileblocks, and nothing one of them does shows in the other. On one
// folder in a network mode they meet only where two stations meet, in the dialog file's locks.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam_data_fixture.hpp"
#include "isam/test_engine.hpp"
#include "platform/heap_budget.hpp"
#include "support/memory_file_system.hpp"
#include "platform/test_directory.hpp"

namespace termello::isam::testing {
namespace {

// Bit 30 of the memory to keep free limits the page buffer to its 8 frames.
constexpr std::int32_t kEightFrames = 1 << 30;

// One program: an engine, what its stop handler saw and the questions it was asked.
struct Program {
  explicit Program(platform::FileSystem& files) : engine(files) {
    engine.SetStopHandler([this] { ++stops; });
    engine.SetDumpSink([this](std::string_view l) { dump.emplace_back(l); });
  }
  std::unique_ptr<Fileblock> Open(const std::string& name, bool net) {
    FileblockSetup s;
    s.displayName = "Termin";
    s.dataName = name;
    s.net = net;
    s.createIfMissing = true;
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = PlannerKey;
    s.retryLimit = 2;
    auto fb = std::make_unique<Fileblock>(engine, s);
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(fb->DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
    EXPECT_EQ(fb->SetAutoNumber(1, 4), 0);
    EXPECT_EQ(fb->SetRetryQuestion(
                  [this](std::string_view, std::uint8_t type) {
                    asked.push_back(type);
                    return type == question::kFileMissing;
                  },
                  2),
              0);
    return fb;
  }
  void Add(Fileblock& fb, int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(fb.ClearRecord(), 0);
      FillRecord(fb.Record(), "N" + std::to_string(i), "Thema " + std::to_string(i * 7 % 100), "K");
      ASSERT_EQ(fb.AddRecord(), 0) << i;
    }
  }
  ErrorNumber Highest() const {
    const ErrorEntry* e = engine.ErrorList().Highest();
    return e != nullptr ? e->number : ErrorNumber{0};
  }

  TestEngine engine;
  int stops = 0;
  std::vector<std::string> dump;
  std::vector<std::uint8_t> asked;
};

class TwoEnginesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
  }
  void TearDown() override {
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
  }
  // Both engines started in the network mode and on one database of 3 records, A's and B's.
  static void OpenAsTwoStations(Program& a, Program& b, std::unique_ptr<Fileblock>& fa,
                                std::unique_ptr<Fileblock>& fb) {
    ASSERT_EQ(EngineInit(a.engine, netmode::kNovell, KeepFree(), 13), 0);
    ASSERT_EQ(EngineInit(b.engine, netmode::kNovell, KeepFree(), 13), 0);
    fa = a.Open("Termin", true);
    a.Add(*fa, 3);
    fb = b.Open("Termin", true);
    ASSERT_EQ(fb->UsedRecs(), 3);
  }
  static std::int32_t KeepFree() { return static_cast<std::int32_t>(platform::Heap().Free()) - 2000000; }
  // The owners of the frames in a page buffer that hold a page.
  static std::vector<const FileLayerBlock*> Owners(Engine& e) {
    std::vector<const FileLayerBlock*> owners;
    for (const Pagebuffer::RingEntry& r : e.Pages().RingFromHead())
      if (r.owner != nullptr) owners.push_back(r.owner);
    return owners;
  }
  static bool AnyDirty(Engine& e) {
    for (const Pagebuffer::RingEntry& r : e.Pages().RingFromHead())
      if (r.dirty) return true;
    return false;
  }

  StillClock clock_;
  TopRandom random_;
};

TEST_F(TwoEnginesTest, EachHasItsOwnFilesBufferErrorsAndStop) {
  platform::MemoryFileSystem filesA, filesB;
  Program a(filesA), b(filesB);
  ASSERT_EQ(EngineInit(a.engine, netmode::kNoNet, KeepFree() | kEightFrames, 13), 0);
  ASSERT_EQ(EngineInit(b.engine, netmode::kNoNet, KeepFree(), 13), 0);
  EXPECT_EQ(EnginePageBuffers(a.engine), 8u);
  EXPECT_GT(EnginePageBuffers(b.engine), 8u);

  // The same database name, each in its own files.
  auto fa = a.Open("klasse", false);
  auto fb = b.Open("klasse", false);
  a.Add(*fa, 300);
  b.Add(*fb, 2);
  EXPECT_EQ(fa->UsedRecs(), 300);
  EXPECT_EQ(fb->UsedRecs(), 2);
  EXPECT_TRUE(filesA.Exists("klasse.DAT"));
  EXPECT_TRUE(filesB.Exists("klasse.DAT"));
  EXPECT_EQ(Fileblock::First(a.engine), fa.get());
  EXPECT_EQ(fa->Next(), nullptr);
  EXPECT_EQ(Fileblock::First(b.engine), fb.get());

  // A's buffer is full of its own dirty pages; B's holds B's pages only, and they are written.
  ASSERT_EQ(fb->CloseFiles(), 0);
  ASSERT_EQ(fb->UsedRecs(), 2);  // opened again, its pages read back in clean
  const std::vector<const FileLayerBlock*> ownersA = Owners(a.engine);
  EXPECT_EQ(ownersA.size(), 8u);
  for (const FileLayerBlock* o : ownersA) EXPECT_EQ(o, fa->FileLayer());
  EXPECT_TRUE(AnyDirty(a.engine));
  for (const FileLayerBlock* o : Owners(b.engine)) EXPECT_EQ(o, fb->FileLayer());
  EXPECT_FALSE(AnyDirty(b.engine));

  // A severe error stops A through A's handler; its dump goes to A's sink and A's files. B's
  // last operation succeeded, and stays so.
  EXPECT_GT(EngineExit(a.engine), 2);
  EXPECT_EQ(a.Highest(), oerr::kEngineEndWithOpen);
  EXPECT_EQ(a.stops, 1);
  EXPECT_EQ(ErrorValue(b.engine), 0);
  EXPECT_EQ(b.Highest(), 0);
  WriteDump(a.engine);
  WriteDump(b.engine);
  EXPECT_FALSE(a.dump.empty());
  EXPECT_TRUE(filesA.Exists("IFDErr.Dmp"));
  EXPECT_EQ(b.stops, 0);
  EXPECT_TRUE(b.dump.empty());
  EXPECT_FALSE(filesB.Exists("IFDErr.Dmp"));
  EXPECT_TRUE(EngineStarted(b.engine));
  EXPECT_EQ(fb->UsedRecs(), 2);

  fa.reset();
  fb.reset();
  EXPECT_EQ(EngineExit(a.engine), 0);
  EXPECT_EQ(EngineExit(b.engine), 0);
  EXPECT_FALSE(EngineStarted(a.engine));
  EXPECT_FALSE(EngineStarted(b.engine));
}

// On one folder in the network mode the two engines are two stations of one database: a write
// lock of one refuses the other, which asks its own user, since no fileblock of its own program
// holds a lock; the holder sees none of the other's failure.
TEST_F(TwoEnginesTest, OnOneFolderTheyAreTwoStationsOfOneDatabase) {
  termello::testing::TestDirectory work("twoengines");
  Program a(platform::Files()), b(platform::Files());
  std::unique_ptr<Fileblock> fa, fb;
  ASSERT_NO_FATAL_FAILURE(OpenAsTwoStations(a, b, fa, fb));
  ASSERT_TRUE(fa->Shared());
  ASSERT_TRUE(fb->Shared());
  EXPECT_NE(a.engine.Station().StationNumber(*fa->FileLayer()),
            b.engine.Station().StationNumber(*fb->FileLayer()));
  a.asked.clear();
  b.asked.clear();

  ASSERT_EQ(fa->LockFileBlock(), 0);
  EXPECT_TRUE(fa->WriteLockHeld());
  EXPECT_FALSE(fb->WriteLockHeld());
  EXPECT_EQ(fb->ReadLockFileBlock(), 2);
  EXPECT_EQ(b.Highest(), err::kReadLockNotObtained);
  EXPECT_EQ(b.asked, std::vector<std::uint8_t>{question::kFileblockLock});
  EXPECT_TRUE(a.asked.empty());
  EXPECT_EQ(ErrorValue(a.engine), 0);

  a.Add(*fa, 1);
  ASSERT_EQ(fa->UnlockFileBlock(), 0);
  EXPECT_EQ(fb->UsedRecs(), 4);  // the other station's change, seen after its unlock
  EXPECT_EQ(ErrorValue(b.engine), 0);
  fa.reset();
  fb.reset();
  EXPECT_EQ(EngineExit(a.engine), 0);
  EXPECT_EQ(EngineExit(b.engine), 0);
}

// A callback of one engine's operation (here its question) may run an operation of the other
// engine: what that one does stays in its engine, and the first goes on with its own state.
TEST_F(TwoEnginesTest, AnOperationOfTheOtherEngineInsideACallbackLeavesTheCallersStateAlone) {
  termello::testing::TestDirectory work("twoengines");
  Program a(platform::Files()), b(platform::Files());
  std::unique_ptr<Fileblock> fa, fb;
  ASSERT_NO_FATAL_FAILURE(OpenAsTwoStations(a, b, fa, fb));
  ASSERT_EQ(fa->LockFileBlock(), 0);

  // B is refused; its user's answer comes after A let go and searched a name that is not there.
  int aValue = 0;
  ASSERT_EQ(fb->SetRetryQuestion(
                [&](std::string_view, std::uint8_t) {
                  EXPECT_EQ(fa->UnlockFileBlock(), 0);
                  aValue = fa->SearchAndRead(2, "ZZZ");
                  return true;
                },
                2),
            0);
  EXPECT_EQ(fb->ReadLockFileBlock(), 0);
  EXPECT_TRUE(fb->ReadLockHeld());
  // B's retry after the callback worked on B's own state: it shows the lock it got.
  EXPECT_EQ(ErrorValue(b.engine), 0);
  EXPECT_TRUE(b.engine.ErrorState().ok);
  // A's error value is what A's last operation left.
  EXPECT_EQ(aValue, 1);
  EXPECT_EQ(ErrorValue(a.engine), 1);
  ASSERT_EQ(fb->UnlockFileBlock(), 0);
  fa.reset();
  fb.reset();
  EXPECT_EQ(EngineExit(a.engine), 0);
  EXPECT_EQ(EngineExit(b.engine), 0);
}

}  // namespace
}  // namespace termello::isam::testing
