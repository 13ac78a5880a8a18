// The dialog file: its layout at the first shared open, station numbers and presence locks, the
// open mutex, the read-only cases, and when the file is created, kept or deleted.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "isam/dialog_file.hpp"
#include "isam/net_record.hpp"
#include "isam/novell_lock.hpp"
#include "multi_station_fixture.hpp"

namespace termello::isam::testing {
namespace {

// Opens one database several times inside one engine, so that every fileblock opened with Net()
// plays a workstation of its own. What an open or a lock did is checked from two sides: by asking
// engine_.Lock() and the fileblock, and by reading the bytes and locks of KLASSE.DIA past the
// engine. A refused open must give a null fileblock, its error number in the result and the same
// number in the engine's error state. The second fixture repeats the idea without a network, where
// the one user is station 0 and the slot area shrinks to a single slot.
class DialogFileTest : public StationTest {};

TEST_F(DialogFileTest, FirstSharedOpenLaysTheFileOutWithEveryOtherSlotChanged) {
  FileLayerBlock* a = Open(Net());
  ASSERT_NE(a, nullptr);
  // TopRandom starts the search at station 50.
  EXPECT_EQ(engine_.Lock().StationNumber(*a), 50);
  const auto dia = Bytes("KLASSE.DIA");
  // The 54 bytes are the filler byte, the two-byte change mark and 51 one-byte slots, so the slot
  // of station s lies at offset 3 + s.
  ASSERT_EQ(dia.size(), 3u + 51u);  // S = 1 for four keys, slots 0..50
  EXPECT_EQ(GetLe16(&dia[1]), kChangeMark);
  // Only the slot of the station that has just opened is clear; slot 0 and the numbers not yet
  // taken start out as changed.
  for (int s = 0; s <= 50; ++s) EXPECT_EQ(dia[3 + s], s == 50 ? 0x00 : 0xFF) << "slot " << s;
  // The presence byte lies beyond the end of the file and is held until close.
  EXPECT_TRUE(platform::Files().Open("klasse.dia", platform::OpenMode::kRead).value->IsLockedElsewhere(kPresenceBase - 50, 1));
  EXPECT_EQ(CloseFileBlock(engine_, a), 0);
  // The byte is probed through a second handle, because the question is whether some other handle
  // holds the lock. The station number is subtracted from the base, which gives each station its
  // own byte.
  EXPECT_FALSE(platform::Files().Open("klasse.dia", platform::OpenMode::kRead).value->IsLockedElsewhere(kPresenceBase - 50, 1));
}

TEST_F(DialogFileTest, StationsGetDistinctNumbersAndTheFiftyFirstIsRefused) {
  std::vector<FileLayerBlock*> stations;
  std::set<int> numbers;
  for (int i = 0; i < 50; ++i) {
    FileLayerBlock* fb = Open(Net());
    ASSERT_NE(fb, nullptr);
    numbers.insert(engine_.Lock().StationNumber(*fb));
    stations.push_back(fb);
  }
  // The set drops duplicates, so 50 entries after 50 opens prove that no number was given out
  // twice. The lowest being 1 shows that station 0 is not handed out here.
  EXPECT_EQ(numbers.size(), 50u);
  EXPECT_EQ(*numbers.begin(), 1);
  {
    const OpenedFileBlock got = OpenFileBlock(engine_, kDb, Net());
    EXPECT_EQ(got.fb, nullptr);
    EXPECT_EQ(got.error, err::kNoFreeStation);
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kNoFreeStation);
  }
  // A station that leaves frees its number for the next one.
  const int freed = engine_.Lock().StationNumber(*stations[7]);
  // The other 49 stations stay open, so the freed number is the only one the next open can get,
  // wherever its search starts.
  ASSERT_EQ(CloseFileBlock(engine_, stations[7]), 0);
  FileLayerBlock* again = Open(Net());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(engine_.Lock().StationNumber(*again), freed);
}

TEST_F(DialogFileTest, OpenWaitsForTheOpenMutexAndGivesUpWith10355) {
  FileLayerBlock* writer = Open(Net());
  ASSERT_NE(writer, nullptr);
  // The write lock covers the slot area, which holds the open mutex byte.
  ASSERT_EQ(engine_.Lock().WriteLock(*writer), 0);
  // Sleeps from the opens above must not count towards the wait measured below.
  clock_.slept.clear();
  {
    const OpenedFileBlock got = OpenFileBlock(engine_, kDb, Net());
    EXPECT_EQ(got.fb, nullptr);
    EXPECT_EQ(got.error, err::kDialogFileInUse);
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kDialogFileInUse);
  }
  // 3072 / 64 makes 48 recorded sleeps before the open gives up. The clock is the fixture's, so
  // the count is exact.
  EXPECT_EQ(clock_.slept.size(), 3072u / 64u);
  ASSERT_EQ(engine_.Lock().Unlock(*writer), 0);
  // The same open succeeds once the lock is gone, so the refused attempt left nothing behind that
  // blocks a later one.
  EXPECT_NE(Open(Net()), nullptr);
}

TEST_F(DialogFileTest, ReadOnlyFileblockCannotSetUpOrRecoverTheDialogFile) {
  OpenFlags ro = Net();
  ro.readOnly = true;
  // Missing: it would have to be created.
  {
    const OpenedFileBlock got = OpenFileBlock(engine_, kDb, ro);
    EXPECT_EQ(got.fb, nullptr);
    EXPECT_EQ(got.error, err::kDialogOnReadOnly);
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kDialogOnReadOnly);
  }
  // Fresh (1 byte) and a journal: both need a writer.
  for (const std::string& bytes : {std::string(1, '\0'), std::string("\0\xD0\x07", 3)}) {
    (void)platform::Files().Remove("KLASSE.DIA");
    auto f = platform::Files().Create("KLASSE.DIA");
    ASSERT_TRUE(f.value->WriteAt(0, bytes.data(), bytes.size()).ok());
    // Dropping the handle closes the file before the engine opens it. The explicit lengths in the
    // loop's strings matter as well, since both begin with a zero byte that would otherwise end
    // them.
    f.value.reset();
    {
      const OpenedFileBlock got = OpenFileBlock(engine_, kDb, ro);
      EXPECT_EQ(got.fb, nullptr);
      EXPECT_EQ(got.error, err::kDialogOnReadOnly);
      EXPECT_EQ(engine_.ErrorState().errorNumber, err::kDialogOnReadOnly);
    }
  }
  // Clean: fine, and the station takes part in locking.
  FileLayerBlock* w = Open(Net());
  ASSERT_NE(w, nullptr);
  FileLayerBlock* r = Open(ro);
  ASSERT_NE(r, nullptr);
  // A reader without write access still gets a number other than 0, unlike the noLockRead
  // fileblock in the next test.
  EXPECT_NE(engine_.Lock().StationNumber(*r), 0);
}

TEST_F(DialogFileTest, NoLockReadTakesNoStationAndNoLock) {
  FileLayerBlock* w = Open(Net());
  ASSERT_NE(w, nullptr);
  Fill(w, 3);
  OpenFlags f = Net();
  f.noLockRead = true;
  FileLayerBlock* r = Open(f);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(engine_.Lock().StationNumber(*r), 0);
  EXPECT_FALSE(r->dialog.IsOpen());
  // It reads even while another station holds the write lock.
  ASSERT_EQ(engine_.Lock().WriteLock(*w), 0);
  std::int32_t used = 0;
  EXPECT_EQ(UsedRecs(engine_, r, used), 0);
  EXPECT_EQ(used, 3);
  // The call reports success although no lock is taken, so code that brackets its reads with locks
  // works unchanged on such a fileblock. HoldsLock tells the difference.
  EXPECT_EQ(engine_.Lock().ReadLock(*r), 0);
  EXPECT_FALSE(engine_.Lock().HoldsLock(*r));
}

TEST_F(DialogFileTest, WhoCreatesKeepsAndDeletesTheDialogFile) {
  struct Case {
    const char* what;
    OpenFlags flags;
    bool existsBefore;
    // Whether the fileblock holds the file open is separate from whether it exists on disk: the
    // read-only row expects a file that is there but not opened.
    bool keptOpen;
    bool existsAfterOpen;
  };
  OpenFlags plain;
  OpenFlags save;
  save.saveModus = true;
  OpenFlags ro;
  ro.readOnly = true;
  const Case cases[] = {
      {"plain open, no file", plain, false, false, false},
      {"plain open deletes an old file", plain, true, false, false},
      {"SaveModus without Net creates and keeps it", save, false, true, true},
      {"Net creates and keeps it", Net(), false, true, true},
      {"read only leaves an old file", ro, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)platform::Files().Remove("KLASSE.DIA");
    // The old file comes from a shared open and close, which leaves a cleanly laid out file
    // behind.
    if (c.existsBefore) {
      FileLayerBlock* maker = Open(Net());
      ASSERT_NE(maker, nullptr);
      ASSERT_EQ(CloseFileBlock(engine_, maker), 0);
    }
    FileLayerBlock* fb = Open(c.flags);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->dialog.IsOpen(), c.keptOpen);
    EXPECT_EQ(platform::Files().Exists("KLASSE.DIA"), c.existsAfterOpen);
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  }
}

// Runs the station fixture with the engine in NoNet mode; the tests below depend on it for station
// 0 and the one-slot file.
class DialogFileNoNetTest : public StationTest {
 protected:
  std::uint8_t Mode() const override { return netmode::kNoNet; }
};

TEST_F(DialogFileNoNetTest, NetInNoNetIsStationZeroAndStillNeedsTheWriteLock) {
  FileLayerBlock* fb = Open(Net());
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(engine_.Lock().StationNumber(*fb), 0);
  EXPECT_EQ(Bytes("KLASSE.DIA").size(), 3u + 1u);  // only slot 0
  std::int32_t slot = 0;
  const auto r = MakeRecord(1, "A", "B");
  // Being the only user does not lift the rule: with the net flag set, a change outside a write
  // lock is refused and stores nothing, as the single record counted at the end shows.
  EXPECT_EQ(AddRec(engine_, fb, r.data(), slot), err::kChangeWithoutWriteLock);
  ASSERT_EQ(engine_.Lock().WriteLock(*fb), 0);
  EXPECT_EQ(AddWithKeys(fb, r, slot), 0);
  ASSERT_EQ(engine_.Lock().Unlock(*fb), 0);
  EXPECT_EQ(Describe(fb).records.size(), 1u);
  EXPECT_EQ(Describe(fb).problem, "");
}

TEST_F(DialogFileNoNetTest, ReadOnlyReadsBesideASingleUsersSaveModusFileButNotBesideAJournal) {
  OpenFlags save;
  save.saveModus = true;
  FileLayerBlock* w = Open(save);
  ASSERT_NE(w, nullptr);
  std::int32_t slot = 0;
  ASSERT_EQ(AddWithKeys(w, MakeRecord(1, "A", "B"), slot), 0);
  ASSERT_EQ(CloseFileBlock(engine_, w), 0);
  ASSERT_EQ(Bytes("KLASSE.DIA").size(), 1u);  // every change cut the journal back to the filler byte
  OpenFlags ro;
  ro.readOnly = true;
  // A lone filler byte is accepted here, while DialogFileTest refuses it to a read-only open that
  // also asks for Net.
  FileLayerBlock* r = Open(ro);
  ASSERT_NE(r, nullptr);
  std::int32_t used = 0;
  EXPECT_EQ(UsedRecs(engine_, r, used), 0);
  EXPECT_EQ(used, 1);
  ASSERT_EQ(CloseFileBlock(engine_, r), 0);
  EXPECT_EQ(Bytes("KLASSE.DIA").size(), 1u);  // left as it was
  // A journal left by a crash still needs a writer to undo it.
  {
    auto f = platform::Files().Open("KLASSE.DIA", platform::OpenMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    const std::string journal("\0\x01\x00\x00\x00\x00\x00\x00", 8);  // a record under way
    // Writing eight bytes from offset 0 also covers the filler byte, so the file is 8 bytes long
    // and no longer the bare filler accepted above.
    ASSERT_TRUE(f.value->WriteAt(0, journal.data(), journal.size()).ok());
  }
  {
    const OpenedFileBlock got = OpenFileBlock(engine_, kDb, ro);
    EXPECT_EQ(got.fb, nullptr);
    EXPECT_EQ(got.error, err::kDialogOnReadOnly);
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kDialogOnReadOnly);
  }
}

TEST_F(DialogFileNoNetTest, TheProbeReadsWhatTheDialogFileSaysWithoutOpeningTheFileblock) {
  const std::uint64_t slot = SlotSizeFor(4);
  // Builds a zeroed file with the change mark at offsets 1 and 2, low byte first; size must be at
  // least 3.
  const auto clean = [](std::uint64_t size) {
    std::string b(size, '\0');
    b[1] = static_cast<char>(kChangeMark & 0xFF);
    b[2] = static_cast<char>(kChangeMark >> 8);
    return b;
  };
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nothing: no file
    DialogOnDisk shape;
  } cases[] = {
      {"no file", std::nullopt, DialogOnDisk::kNone},
      {"the filler byte", std::string(1, '\0'), DialogOnDisk::kFillerOnly},
      {"laid out for one user", clean(kSlotAreaOffset + slot), DialogOnDisk::kSingleUser},
      {"laid out for the stations", clean(kSlotAreaOffset + slot * (kNovellStations + 1u)), DialogOnDisk::kStations},
      {"one user's size without the mark", std::string(kSlotAreaOffset + slot, '\0'), DialogOnDisk::kJournal},
      {"a journal behind the filler byte", clean(kSlotAreaOffset + slot + 9), DialogOnDisk::kJournal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)platform::Files().Remove("KLASSE.DIA");
    if (c.bytes) {
      auto f = platform::Files().Create("KLASSE.DIA");
      ASSERT_TRUE(f.ok());
      ASSERT_TRUE(f.value->WriteAt(0, c.bytes->data(), c.bytes->size()).ok());
    }
    // The 4 is the key count, the same as given to SlotSizeFor above; the slot size follows from
    // it, and with it the sizes the probe expects.
    EXPECT_EQ(ProbeDialogFile(platform::Files(), "KLASSE.DIA", 4), c.shape);
  }
  // What the engine itself leaves: a single user's clean area.
  (void)platform::Files().Remove("KLASSE.DIA");
  FileLayerBlock* fb = Open(Net());
  ASSERT_NE(fb, nullptr);
  ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  EXPECT_EQ(ProbeDialogFile(platform::Files(), "KLASSE.DIA", 4), DialogOnDisk::kSingleUser);
}

TEST(NetModeTest, MsNetIsRefusedWith10310) {
  TestEngine engine;
  // The memory argument leaves 500000 bytes of the free heap unclaimed, so the refusal comes from
  // the net mode and the layer stays unstarted.
  EXPECT_EQ(StartFileLayer(engine, netmode::kMsNet, static_cast<std::int32_t>(platform::Heap().Free()) - 500000),
            err::kNetModeNotAvailable);
  EXPECT_FALSE(FileLayerStarted(engine));
}

}  // namespace
}  // namespace termello::isam::testing
