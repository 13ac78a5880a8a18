// A journal left in the dialog file is checked whole before it is replayed: one whose records
// point outside the files or carry impossible images or lengths is not replayed at all (not even
// its records before the bad one) and leads to the question that sets the dialog file aside and
// rebuilds; Ja gives back every record. A journal of images the files can hold is replayed.
#include <gtest/gtest.h>

#include <functional>

#include "damage_fixture.hpp"
#include "isam/journal.hpp"
#include "isam/retry_rule.hpp"

namespace termello::isam::testing {
namespace {

constexpr int kDeleted = 3;

class JournalCheckTest : public DamageTest {
 public:
  void SetUp() override {
    DamageTest::SetUp();
    MakeDatabase(kDeleted);
  }

  // A header record of part `part` (0 = data file) with the image as the file holds it now,
  // changed by `change`.
  std::vector<std::uint8_t> HeaderRecord(int part, const std::function<void(std::uint8_t*)>& change = {},
                                         std::int32_t link = kNoLink) {
    std::vector<std::uint8_t> r(kHeaderRecordSize, 0);
    PutLe16(r.data(), kHeaderTag);
    PutLe16(r.data() + 2, static_cast<std::uint16_t>(part));
    if (part == 0) {
      const auto dat = Bytes("plan.DAT");
      std::copy(dat.begin(), dat.begin() + kDataHeaderSize, r.begin() + 4);
    } else {
      const auto ix = Bytes("plan.IX");
      const auto at = static_cast<std::ptrdiff_t>(kColumn[static_cast<std::size_t>(part - 1)]);
      std::copy(ix.begin() + at, ix.begin() + at + kHeaderImageSize, r.begin() + 4);
    }
    if (change) change(r.data() + 4);
    PutLe32(r.data() + 30, link);
    return r;
  }
  // The before-image record of page `page` of `key`, as the index holds it now.
  std::vector<std::uint8_t> PageRecord(int key, std::int32_t page) {
    const auto ix = Bytes("plan.IX");
    const std::uint8_t* p = ix.data() + PageAt(key, page);
    const int count = GetLe16(p);
    const std::size_t entries = static_cast<std::size_t>(count) * static_cast<std::size_t>(kEntrySize[static_cast<std::size_t>(key - 1)]);
    std::vector<std::uint8_t> r(entries + 14, 0);
    PutLe16(r.data(), static_cast<std::uint16_t>(count));
    PutLe16(r.data() + 2, static_cast<std::uint16_t>(key));
    std::copy(p + 6, p + 6 + entries, r.begin() + 6);
    PutLe32(r.data() + 6 + entries, page);
    PutLe32(r.data() + 10 + entries, GetLe32(p + 2));
    return r;
  }
  void WriteJournal(const std::vector<std::vector<std::uint8_t>>& records) {
    std::vector<std::uint8_t> dia{0};
    for (const auto& r : records) dia.insert(dia.end(), r.begin(), r.end());
    dia.push_back(0);
    dia.push_back(0);
    PutLe16(dia.data() + dia.size() - 2, kEndTag);
    Cut("plan.DIA", 0);
    Poke("plan.DIA", 0, dia);
  }
};

struct BadJournal {
  const char* name;
  std::function<std::vector<std::uint8_t>(JournalCheckTest&)> record;
};

class BadJournalTest : public JournalCheckTest, public ::testing::WithParamInterface<BadJournal> {};

TEST_P(BadJournalTest, IsNotReplayedAndLeadsToSettingTheDialogFileAside) {
  // A record that fits, and changes the index when replayed (one entry less counted for key 2),
  // ahead of the bad one: nothing of the journal may reach the files.
  const auto fits = HeaderRecord(2, [](std::uint8_t* image) { PutLe32(image + 22, GetLe32(image + 22) - 1); });
  WriteJournal({fits, GetParam().record(*this)});
  const auto data = Bytes("plan.DAT");
  const auto index = Bytes("plan.IX");
  std::unique_ptr<Fileblock> fb;
  answer_ = false;
  EXPECT_EQ(OpenLength(fb, true), -1);
  EXPECT_EQ(asked_, std::vector<std::uint8_t>{question::kDialogDefective});
  ASSERT_NE(engine_.ErrorList().Highest(), nullptr);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, err::kReplayFailed);
  EXPECT_TRUE(Bytes("plan.DAT") == data);
  EXPECT_TRUE(Bytes("plan.IX") == index);
  fb.reset();
  answer_ = true;
  EXPECT_EQ(OpenLength(fb, true), kRecords - kDeleted + 1);
  ExpectWhole(*fb, kRecords - kDeleted);
}

std::int32_t Le32(const std::uint8_t* p) { return GetLe32(p); }

INSTANTIATE_TEST_SUITE_P(
    Records, BadJournalTest,
    ::testing::Values(
        BadJournal{"PageBeyondTheIndex",
                   [](JournalCheckTest& t) {
                     auto r = t.PageRecord(2, t.Root(2));
                     PutLe32(r.data() + r.size() - 8, 100000);
                     return r;
                   }},
        BadJournal{"PageOfKeyNine",
                   [](JournalCheckTest& t) {
                     auto r = t.PageRecord(1, t.Root(1));
                     PutLe16(r.data() + 2, 9);
                     return r;
                   }},
        BadJournal{"EntryBeyondTheDataFile",
                   [](JournalCheckTest& t) {
                     auto r = t.PageRecord(3, t.MiddleLeaf(3));
                     PutLe32(r.data() + 6, 70000);
                     return r;
                   }},
        BadJournal{"EntryTextLongerThanTheKey",
                   [](JournalCheckTest& t) {
                     auto r = t.PageRecord(1, t.MiddleLeaf(1));
                     r[6 + 8] = 6;  // key 1 holds 5 characters
                     return r;
                   }},
        BadJournal{"ChildBeyondTheIndex",
                   [](JournalCheckTest& t) {
                     auto r = t.PageRecord(2, t.Root(2));
                     PutLe32(r.data() + r.size() - 4, 0x41414141);
                     return r;
                   }},
        BadJournal{"KeyImageWithMorePagesThanTheIndex",
                   [](JournalCheckTest& t) {
                     return t.HeaderRecord(3, [](std::uint8_t* image) { PutLe32(image + 8, 0x41414141); });
                   }},
        BadJournal{"KeyImageWithAnotherPageSize",
                   [](JournalCheckTest& t) {
                     return t.HeaderRecord(4, [](std::uint8_t* image) { PutLe32(image + 12, Le32(image + 12) + 1); });
                   }},
        BadJournal{"KeyImageWithARootBeyondItsPages",
                   [](JournalCheckTest& t) {
                     return t.HeaderRecord(1, [](std::uint8_t* image) { PutLe32(image + 16, Le32(image + 8) + 1); });
                   }},
        BadJournal{"DataImageWithSlotsBeyondTheFile",
                   [](JournalCheckTest& t) {
                     return t.HeaderRecord(0, [](std::uint8_t* image) { PutLe32(image + 8, DamageTest::kRecords + 50); });
                   }},
        BadJournal{"DataImageWithMoreFreeThanSlots",
                   [](JournalCheckTest& t) {
                     return t.HeaderRecord(0, [](std::uint8_t* image) { PutLe32(image + 4, DamageTest::kRecords + 1); });
                   }},
        BadJournal{"DataImageWithAnotherRecordLength",
                   [](JournalCheckTest& t) {
                     return t.HeaderRecord(0, [](std::uint8_t* image) { PutLe32(image + 12, kRecLen - 2); });
                   }},
        BadJournal{"SlotToRestoreBeyondTheFile",
                   [](JournalCheckTest& t) {
                     return t.HeaderRecord(0, [](std::uint8_t* image) { PutLe32(image, DamageTest::kRecords + 7); }, 0);
                   }},
        BadJournal{"PageLinkThatIsNoLink",
                   [](JournalCheckTest& t) {
                     return t.HeaderRecord(2, [](std::uint8_t* image) { PutLe32(image, 1); }, 0x7FFFFFFF);
                   }},
        BadJournal{"HeaderOfKeyFive",
                   [](JournalCheckTest& t) {
                     auto r = t.HeaderRecord(4);
                     PutLe16(r.data() + 2, 5);
                     return r;
                   }},
        BadJournal{"UnknownTag", [](JournalCheckTest&) { return std::vector<std::uint8_t>{0x88, 0x13, 0, 0}; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Images of what the files hold, as a change cut off before it wrote anything leaves them (slot 10
// is the end of the free chain): the
// journal is replayed and the database opens as it was, with nothing asked.
TEST_F(JournalCheckTest, AJournalThatFitsTheFilesIsReplayed) {
  WriteJournal({HeaderRecord(0), HeaderRecord(2), PageRecord(2, Root(2)), PageRecord(3, MiddleLeaf(3)),
                HeaderRecord(0, [](std::uint8_t* image) { PutLe32(image, 10); }, kEndOfChain), HeaderRecord(0)});
  const auto index = Bytes("plan.IX");
  std::unique_ptr<Fileblock> fb;
  EXPECT_EQ(OpenLength(fb, true), kRecords + 1);
  EXPECT_EQ(fb->UsedRecs(), kRecords - kDeleted);
  EXPECT_TRUE(asked_.empty());
  EXPECT_LE(Bytes("plan.DIA").size(), 3u + 2u);  // cut back: the journal is gone
  EXPECT_TRUE(Bytes("plan.IX") == index);
  fb.reset();
  std::unique_ptr<Fileblock> again;
  EXPECT_EQ(OpenLength(again, true), kRecords + 1);
  EXPECT_TRUE(asked_.empty());
}

}  // namespace
}  // namespace termello::isam::testing
