// Damage that the open finds: each damaged copy leads to the question that mends it (the rebuild,
// or setting a dialog file aside and rebuilding), never to a database that cannot be opened. Ja
// gives back every record that was intact; Nein leaves the files as they were, and the next open
// asks again. A data file that holds not even its header slot has nothing to rebuild from: no
// question, the short read for the program's hint.
#include <gtest/gtest.h>

#include "damage_fixture.hpp"
#include "isam/dialog_file.hpp"
#include "isam/retry_rule.hpp"
#include "platform/forwarding_file_system.hpp"

namespace termello::isam::testing {
namespace {

struct OpenCase {
  const char* name;
  int deleted;     // free slots of the database made
  bool saveModus;  // of the damaged copy's open
  bool net;
  void (*damage)(DamageTest&);
  std::uint8_t question;  // what the open asks
  ErrorNumber refused;    // the error after Nein
  int recordsAfterJa;
  int spacing = 10;  // of the free slots
};

class DamageAtOpenTest : public DamageTest, public ::testing::WithParamInterface<OpenCase> {};

std::vector<std::uint8_t> Tail(const std::vector<std::uint8_t>& b) {
  return b.empty() ? b : std::vector<std::uint8_t>(b.begin() + 1, b.end());
}

TEST_P(DamageAtOpenTest, NeinLeavesTheFilesAndJaMendsThem) {
  const OpenCase& c = GetParam();
  MakeDatabase(c.deleted, false, c.net, c.spacing);
  c.damage(*this);
  const auto data = Bytes("plan.DAT");
  const auto index = Bytes("plan.IX");
  const auto dialog = Bytes("plan.DIA");

  std::unique_ptr<Fileblock> fb;
  answer_ = false;
  EXPECT_EQ(OpenLength(fb, c.saveModus, c.net), -1);
  EXPECT_EQ(asked_, std::vector<std::uint8_t>{c.question});
  ASSERT_NE(engine_.ErrorList().Highest(), nullptr);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, c.refused);
  EXPECT_EQ(stops_, 1);
  EXPECT_TRUE(Bytes("plan.DAT") == data);
  EXPECT_TRUE(Bytes("plan.IX") == index);
  // The dialog file's first byte is a filler of any value, which the replay writes first.
  if (c.net) {
    EXPECT_TRUE(Tail(Bytes("plan.DIA")) == Tail(dialog));
  }
  fb.reset();

  answer_ = true;
  EXPECT_EQ(OpenLength(fb, c.saveModus, c.net), c.recordsAfterJa + 1);
  EXPECT_EQ(asked_, (std::vector<std::uint8_t>{c.question, c.question}));
  ExpectWhole(*fb, c.recordsAfterJa);
  fb.reset();
  EXPECT_EQ(DirtyFlag(), 0);
  EXPECT_EQ(stops_, 1);
  // Opened again, nothing is asked: the mended files pass every check.
  EXPECT_EQ(OpenLength(fb, c.saveModus, c.net), c.recordsAfterJa + 1);
  EXPECT_EQ(asked_.size(), 2u);
}

void ZeroDataHeader(DamageTest& t) { t.Poke("plan.DAT", 0, std::vector<std::uint8_t>(kDataHeaderSize, 0)); }
// 238 = 2 x 119: the file fits the false length as well as the true one.
void HalveRecordLength(DamageTest& t) { t.PokeLe32("plan.DAT", 12, kRecLen / 2); }
void RecordLengthBeyondTheFile(DamageTest& t) { t.PokeLe32("plan.DAT", 12, 300); }
// Slots 30 -> 20 -> 10 -> end: the end made to lead back to the start.
void ChainInACircle(DamageTest& t) { t.PokeLe32("plan.DAT", SlotOffset(10, kRecLen), 30); }
// Slots 140 -> 138 -> .. -> 2 -> end, more than the open reads one by one: 2 made to lead to 140.
void LongChainInACircle(DamageTest& t) { t.PokeLe32("plan.DAT", SlotOffset(2, kRecLen), 140); }
// Slot 20's link made to point at slot 5, a record in use, which an add would overwrite.
void ChainIntoARecord(DamageTest& t) { t.PokeLe32("plan.DAT", SlotOffset(20, kRecLen), 5); }
// A record in slot 201 and counted by the header, whose keys were never added (a change cut
// short between its data and its keys).
void RecordWithoutKeys(DamageTest& t) {
  std::vector<std::uint8_t> slot(kRecLen, 0);
  FillRecord(slot.data(), "Ohne", "Schluessel", "KL");
  PutLe32(slot.data() + 4, 999);
  t.Poke("plan.DAT", SlotOffset(DamageTest::kRecords + 1, kRecLen), slot);
  t.PokeLe32("plan.DAT", 8, DamageTest::kRecords + 1);
}
// Key 3's header made to count its root page as its one free page, which a split would reuse.
void FreePageInTheTree(DamageTest& t) {
  t.PokeLe32("plan.IX", DamageTest::kColumn[2], t.Root(3));
  t.PokeLe32("plan.IX", DamageTest::kColumn[2] + 4, 1);
}
void SpoilRootOfKey2(DamageTest& t) { t.SpoilPage(2, t.Root(2)); }
void FirstLeafEntryPointsNowhere(DamageTest& t) {
  t.PokeLe32("plan.IX", t.PageAt(1, t.RootChildren(1).front()) + 6, 5000);
}
// Two leaves off the outer paths exchanged: every entry still points at its record, but a search
// that passes them finds nothing.
void SwappedLeaves(DamageTest& t) {
  const auto children = t.RootChildren(2);
  t.SwapPages(2, children[1], children[children.size() - 2]);
}
// Two neighbouring entries of a middle leaf with their references exchanged: the tree keeps its
// order, but each entry leads to a record with another key text.
void SwappedReferences(DamageTest& t) {
  const std::int32_t leaf = t.MiddleLeaf(2);
  const auto ix = t.Bytes("plan.IX");
  const std::int32_t first = GetLe32(ix.data() + t.EntryAt(2, leaf, 3));
  const std::int32_t second = GetLe32(ix.data() + t.EntryAt(2, leaf, 4));
  t.PokeLe32("plan.IX", t.EntryAt(2, leaf, 3), second);
  t.PokeLe32("plan.IX", t.EntryAt(2, leaf, 4), first);
}
// One entry of a middle leaf of key 3 pointing at another record: one record has no entry there,
// one has two.
void EntryAtAnotherRecord(DamageTest& t) {
  const std::int32_t leaf = t.MiddleLeaf(3);
  const auto ix = t.Bytes("plan.IX");
  const std::int32_t ref = GetLe32(ix.data() + t.EntryAt(3, leaf, 5));
  t.PokeLe32("plan.IX", t.EntryAt(3, leaf, 5), ref % DamageTest::kRecords + 1);
}
// A middle leaf of key 4 zeroed but for its count: entries without text or record.
void ZeroedLeafEntries(DamageTest& t) {
  const std::int32_t leaf = t.MiddleLeaf(4);
  t.Poke("plan.IX", t.PageAt(4, leaf) + 2, std::vector<std::uint8_t>(DamageTest::PageBytes(4) - 2, 0));
}
// The data file cut after slot 149 of 200: the header counts 51 slots the file no longer holds.
void DataFileCutShort(DamageTest& t) { t.Cut("plan.DAT", SlotOffset(150, kRecLen)); }
// Cut inside slot 150: the part of it left is no record either.
void DataFileCutInsideASlot(DamageTest& t) { t.Cut("plan.DAT", SlotOffset(150, kRecLen) + 100); }
void DirtyFlagLeftSet(DamageTest& t) {
  const std::uint8_t one[1] = {1};
  t.Poke("plan.DAT", kDirtyFlagOffset, one);
}
void GarbageInTheDialogFile(DamageTest& t) { t.Poke("plan.DIA", 0, std::vector<std::uint8_t>(300, 0xA5)); }

INSTANTIATE_TEST_SUITE_P(
    Copies, DamageAtOpenTest,
    ::testing::Values(
        OpenCase{"ZeroedDataHeader", 0, false, false, ZeroDataHeader, question::kIndexDefective,
                 err::kRecordLengthTooSmall, DamageTest::kRecords},
        OpenCase{"HalvedRecordLength", 0, false, false, HalveRecordLength, question::kIndexDefective,
                 oerr::kKeyDefinitionsDiffer, DamageTest::kRecords},
        OpenCase{"RecordLengthBeyondTheFile", 0, false, false, RecordLengthBeyondTheFile,
                 question::kIndexDefective, err::kIndexUnusable, DamageTest::kRecords},
        OpenCase{"FreeChainInACircle", 3, false, false, ChainInACircle, question::kIndexDefective,
                 err::kFreeChainCorrupted, DamageTest::kRecords - 3},
        OpenCase{"LongFreeChainInACircle", 70, false, false, LongChainInACircle, question::kIndexDefective,
                 err::kFreeChainCorrupted, DamageTest::kRecords - 70, 2},
        OpenCase{"FreeChainIntoARecordInUse", 3, false, false, ChainIntoARecord, question::kIndexDefective,
                 err::kFreeChainCorrupted, DamageTest::kRecords - 3},
        OpenCase{"FreePageChainIntoTheTree", 0, false, false, FreePageInTheTree, question::kIndexDefective,
                 err::kFreeChainCorrupted, DamageTest::kRecords},
        OpenCase{"RecordWithoutItsKeys", 0, false, false, RecordWithoutKeys, question::kIndexDefective,
                 err::kIndexUnusable, DamageTest::kRecords + 1},
        OpenCase{"RootPageThatIsNoPage", 0, false, false, SpoilRootOfKey2, question::kIndexDefective,
                 err::kIndexUnusable, DamageTest::kRecords},
        OpenCase{"IndexEntryBeyondTheDataFile", 0, false, false, FirstLeafEntryPointsNowhere,
                 question::kIndexDefective, err::kIndexUnusable, DamageTest::kRecords},
        OpenCase{"SwappedLeaves", 0, false, false, SwappedLeaves, question::kIndexDefective,
                 err::kIndexUnusable, DamageTest::kRecords},
        OpenCase{"SwappedReferences", 0, false, false, SwappedReferences, question::kIndexDefective,
                 err::kIndexUnusable, DamageTest::kRecords},
        OpenCase{"EntryAtAnotherRecord", 0, false, false, EntryAtAnotherRecord, question::kIndexDefective,
                 err::kIndexUnusable, DamageTest::kRecords},
        OpenCase{"ZeroedLeafEntries", 0, false, false, ZeroedLeafEntries, question::kIndexDefective,
                 err::kIndexUnusable, DamageTest::kRecords},
        OpenCase{"SwappedLeavesShared", 0, false, true, SwappedLeaves, question::kIndexDefective,
                 err::kIndexUnusable, DamageTest::kRecords},
        OpenCase{"DataFileCutShort", 0, false, false, DataFileCutShort, question::kIndexDefective,
                 err::kIndexUnusable, 149},
        OpenCase{"DataFileCutInsideASlot", 0, false, false, DataFileCutInsideASlot, question::kIndexDefective,
                 err::kIndexUnusable, 149},
        OpenCase{"DirtyFlagAtASaveModusOpen", 0, true, false, DirtyFlagLeftSet, question::kIndexDefective,
                 err::kIndexUnusable, DamageTest::kRecords},
        OpenCase{"GarbageInTheDialogFile", 0, false, true, GarbageInTheDialogFile, question::kDialogDefective,
                 err::kReplayFailed, DamageTest::kRecords}),
    [](const auto& info) { return std::string(info.param.name); });

// How the open's check gets to see the data and index files: mapped, only read (a file system
// without views), or through views of files that someone cut shorter while the check read them.
enum class Seen { kMapped, kOnlyRead, kCutUnderTheView };

class CutView final : public platform::FileView {
 public:
  explicit CutView(std::unique_ptr<platform::FileView> v) : v_(std::move(v)) {}
  std::span<const std::uint8_t> Bytes() const override { return v_->Bytes(); }
  bool Cut() const override { return true; }

 private:
  std::unique_ptr<platform::FileView> v_;
};

class SeenFile final : public platform::ForwardingFile {
 public:
  SeenFile(std::unique_ptr<platform::File> f, Seen seen, int& views) : ForwardingFile(std::move(f)), seen_(seen), views_(views) {}
  platform::DosResult<std::unique_ptr<platform::FileView>> MapForReading(std::uint64_t offset, std::size_t n) override {
    if (seen_ == Seen::kOnlyRead) return ForwardingFile::MapForReading(offset, n);  // not mappable
    auto v = Inner().MapForReading(offset, n);
    if (v.ok()) ++views_;
    if (v.ok() && seen_ == Seen::kCutUnderTheView) v.value = std::make_unique<CutView>(std::move(v.value));
    return v;
  }

 private:
  Seen seen_;
  int& views_;
};

class SeenFiles final : public platform::ForwardingFileSystem {
 public:
  SeenFiles(platform::FileSystem& inner, Seen seen) : ForwardingFileSystem(inner), seen_(seen) {
    platform::SetFiles(this);
  }
  ~SeenFiles() override { platform::SetFiles(nullptr); }
  SeenFiles(const SeenFiles&) = delete;
  SeenFiles& operator=(const SeenFiles&) = delete;
  int views = 0;

 protected:
  std::unique_ptr<platform::File> WrapFile(std::unique_ptr<platform::File> f) override {
    return std::make_unique<SeenFile>(std::move(f), seen_, views);
  }

 private:
  Seen seen_;
};

struct SeenCase {
  const char* name;
  Seen seen;
  void (*damage)(DamageTest&);  // null: the database as made
  bool defective;               // what the check must find
};

class DataFileSeenTest : public DamageTest, public ::testing::WithParamInterface<SeenCase> {};

// Entries that point at each other's records are found only by comparing every entry with its
// record, a leaf off the outer paths only by the walk over every page: the check finds both
// whether it sees the files through views or reads them, and a view of a file cut shorter while
// it was read is no proof that the files agree.
TEST_P(DataFileSeenTest, TheCheckComparesWhatTheFileHolds) {
  const SeenCase& c = GetParam();
  MakeDatabase();
  if (c.damage != nullptr) c.damage(*this);
  std::unique_ptr<Fileblock> fb;
  answer_ = false;
  SeenFiles files(platform::Files(), c.seen);
  EXPECT_EQ(OpenLength(fb), c.defective ? -1 : kRecords + 1);
  EXPECT_EQ(files.views > 0, c.seen != Seen::kOnlyRead);
  if (c.defective) {
    EXPECT_EQ(asked_, std::vector<std::uint8_t>{question::kIndexDefective});
    ASSERT_NE(engine_.ErrorList().Highest(), nullptr);
    EXPECT_EQ(engine_.ErrorList().Highest()->number, err::kIndexUnusable);
  } else {
    EXPECT_TRUE(asked_.empty());
  }
  fb.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DataFileSeenTest,
    ::testing::Values(SeenCase{"MappedWhole", Seen::kMapped, nullptr, false},
                      SeenCase{"MappedSwappedReferences", Seen::kMapped, SwappedReferences, true},
                      SeenCase{"ReadWhole", Seen::kOnlyRead, nullptr, false},
                      SeenCase{"ReadSwappedReferences", Seen::kOnlyRead, SwappedReferences, true},
                      SeenCase{"MappedZeroedLeafEntries", Seen::kMapped, ZeroedLeafEntries, true},
                      SeenCase{"ReadZeroedLeafEntries", Seen::kOnlyRead, ZeroedLeafEntries, true},
                      SeenCase{"CutUnderTheView", Seen::kCutUnderTheView, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The records a cut data file lost are counted for the program's hint, after the rebuild as after
// a Nein; an opening of whole files counts none.
TEST_F(DamageTest, ACutDataFileCountsItsMissingSlots) {
  MakeDatabase();
  Cut("plan.DAT", SlotOffset(150, kRecLen));
  std::unique_ptr<Fileblock> fb;
  answer_ = false;
  EXPECT_EQ(OpenLength(fb), -1);
  EXPECT_EQ(fb->MissingSlots(), 51);
  fb.reset();
  answer_ = true;
  EXPECT_EQ(OpenLength(fb), 150);
  EXPECT_EQ(fb->MissingSlots(), 51);
  fb.reset();
  EXPECT_EQ(OpenLength(fb), 150);
  EXPECT_EQ(fb->MissingSlots(), 0);
}

// A key whose texts come from the program's settings keeps its old texts after the settings
// changed (a subject renamed): declared so, the open finds nothing wrong with them; any other key
// with texts its records no longer give is damage.
TEST_F(DamageTest, TextsFromTheSettingsAreNotDamage) {
  MakeDatabase();
  const auto renamed = [](int key, std::span<const std::uint8_t> r) {
    return key == 3 ? "Neu " + PlannerKey(key, r) : PlannerKey(key, r);
  };
  for (const bool declared : {true, false}) {
    SCOPED_TRACE(declared);
    asked_.clear();
    answer_ = false;
    FileblockSetup s;
    s.displayName = "PLAN";
    s.dataName = "plan";
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = renamed;
    s.keysFromSettings = declared ? 1u << 2 : 0u;
    auto fb = std::make_unique<Fileblock>(engine_, s);
    for (int k = 1; k <= 4; ++k)
      ASSERT_EQ(fb->DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
    ASSERT_EQ(fb->SetAutoNumber(1, 4), 0);
    ASSERT_EQ(fb->SetRetryQuestion(
                  [this](std::string_view, std::uint8_t type) {
                    asked_.push_back(type);
                    return answer_;
                  },
                  32),
              0);
    EXPECT_EQ(fb->FileLen(), declared ? kRecords + 1 : -1);
    EXPECT_EQ(asked_, declared ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>{question::kIndexDefective});
  }
}

// The journal that could not be replayed is kept beside the database, an older copy replaced.
TEST_F(DamageTest, ADialogFileSetAsideKeepsItsBytes) {
  MakeDatabase(0, false, true);
  const std::string copy = std::string("plan.DIA") + std::string(kSetAsideSuffix);
  ASSERT_TRUE(platform::Files().Create(copy).ok());
  Poke(copy, 0, std::vector<std::uint8_t>(10, 1));
  const std::vector<std::uint8_t> garbage(300, 0xA5);
  Poke("plan.DIA", 0, garbage);
  std::unique_ptr<Fileblock> fb;
  EXPECT_EQ(OpenLength(fb, false, true), kRecords + 1);
  EXPECT_EQ(asked_, std::vector<std::uint8_t>{question::kDialogDefective});
  EXPECT_TRUE(Tail(Bytes(copy)) == Tail(garbage));
  EXPECT_LT(Bytes("plan.DIA").size(), garbage.size());
}

// 0 bytes, a header alone, and one byte short of the first slot: no question, 10070 to report,
// and the file is left as it was for the user to replace.
TEST_F(DamageTest, ADataFileWithoutASlotIsNotRebuilt) {
  MakeDatabase();
  const auto whole = Bytes("plan.DAT");
  for (const std::size_t size : {std::size_t{0}, kDataHeaderSize, std::size_t{kRecLen - 1}}) {
    SCOPED_TRACE(size);
    {
      auto f = platform::Files().Create("plan.DAT");
      ASSERT_TRUE(f.ok());
      ASSERT_TRUE(f.value->WriteAt(0, whole.data(), size).ok());
    }
    std::unique_ptr<Fileblock> fb;
    const int stopsBefore = stops_;
    EXPECT_EQ(OpenLength(fb), -1);
    EXPECT_TRUE(asked_.empty());
    ASSERT_NE(engine_.ErrorList().Highest(), nullptr);
    EXPECT_EQ(engine_.ErrorList().Highest()->number, err::kShortRead);
    EXPECT_EQ(stops_, stopsBefore + 1);
    EXPECT_EQ(Bytes("plan.DAT").size(), size);
    EXPECT_FALSE(platform::Files().Exists("plan.SAV"));
  }
}

}  // namespace
}  // namespace termello::isam::testing
