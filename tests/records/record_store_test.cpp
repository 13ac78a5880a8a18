// The record operations when the engine refuses or fails a change, on real files: a second
// station (a second fileblock in Novell mode; OFD locks exclude the descriptors of one process)
// locks, changes or deletes the record while it is being edited or deleted, and a drive that is
// not ready (the platform's fault-injecting file system) fails the add or the delete of an edit.
// Nothing may be lost, nothing stored twice, and every refusal or failure is told in a hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "isam/fileblock_ops.hpp"
#include "isam/retry_rule.hpp"
#include "isam/slot_cache.hpp"
#include "support/faulty_file_system.hpp"
#include "records/record_browser_test_fixture.hpp"
#include "records/record_command.hpp"
#include "records/test_workspace.hpp"

namespace termello::records {
namespace {

using testing::PlannerDbTest;
namespace cmd = browser_cmd;

std::string FileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The data of a record without its number: what must survive a failed replace.
std::array<std::uint8_t, kWorkingLength> DataOf(TerminSatz t) {
  t.SetSatzNr(0);
  return t.bytes;
}

class RecordStoreTest : public PlannerDbTest {
 protected:
  void TearDown() override {
    session_.reset();
    PlannerDbTest::TearDown();
  }
  // 1 Mathe on 10.01.2026, 2 Biologie on 15.03.2026, 3 Deutsch on 20.05.2026.
  void AddThree() {
    ASSERT_EQ(Add(Exam("10.01.2026", 3, 2.0L, "Algebra")), 1);
    ASSERT_EQ(Add(Exam("15.03.2026", 6, 1.75L, "Zellen")), 2);
    ASSERT_EQ(Add(Exam("20.05.2026", 1, 3.0L, "Goethe")), 3);
  }
  BrowserSession& Session() {
    if (!session_) {
      session_ = std::make_unique<BrowserSession>(records::TestWorkspace(), *fb_, "klasse");
      EXPECT_TRUE(session_->Start());
    }
    return *session_;
  }
  void CursorOn(std::string_view datum) {
    IndexBrowser& b = Session().Browser();
    ASSERT_TRUE(b.Position(DatumKeyPart(std::string(datum))));
    ASSERT_EQ(CurrentDate(b), datum);
  }
  // The engine's questions are declined (except making the files of a new database).
  isam::RetryQuestion Decline() {
    return [this](std::string_view, std::uint8_t type) {
      if (type == isam::question::kFileMissing) return true;
      asked.push_back(type);
      return false;
    };
  }
  static EntryStep SetThemen(std::string themen) {
    return [themen](TerminSatz& t) {
      t.SetThemen(themen);
      return 1;
    };
  }
  // The topic of every live record by its record number, as station `fb` reads them.
  std::map<std::int32_t, std::string> Themen(isam::Fileblock& fb) {
    std::map<std::int32_t, std::string> out;
    const std::int32_t n = fb.FileLen();
    for (std::int32_t i = 1; i < n; ++i) {
      if (fb.ReadRecord(i) != 0) continue;
      const TerminSatz t = FromStored(fb.Record(), records::TestWorkspace().entry.kind);
      out[t.SatzNr()] = t.Themen();
    }
    return out;
  }
  std::map<std::int32_t, std::string> Themen() { return Themen(*fb_); }

  std::unique_ptr<BrowserSession> session_;
  std::vector<std::uint8_t> asked;
};

// ---- another station ------------------------------------------------------------------------

enum class Operation { kEdit, kNew, kDelete, kEditForDate };

class OtherStationTest : public RecordStoreTest {
 protected:
  void SetUp() override {
    RecordStoreTest::SetUp();
    fb_.reset();
    ASSERT_EQ(isam::EngineExit(engine_), 0);
    ASSERT_EQ(isam::EngineInit(engine_, isam::netmode::kNovell, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13),
              0);
    fb_ = Station();
    other_ = Station();
    AddThree();
  }
  void TearDown() override {
    session_.reset();
    other_.reset();
    RecordStoreTest::TearDown();
  }
  // Both stations on a database of their own with the three exams, for the next case of a table.
  void StartAgain() {
    session_.reset();
    fb_.reset();
    other_.reset();
    for (const auto& f : std::filesystem::directory_iterator(".")) std::filesystem::remove(f.path());
    fb_ = Station();
    other_ = Station();
    AddThree();
  }
  std::unique_ptr<isam::Fileblock> Station() {
    isam::FileblockSetup s = TerminFileSetup("klasse", "klasse", records::TestWorkspace().names);
    s.net = true;
    auto fb = std::make_unique<isam::Fileblock>(engine_, s);
    EXPECT_EQ(DefineTerminKeys(*fb), 0);
    EXPECT_EQ(fb->SetRetryQuestion(Decline(), 32), 0);
    return fb;
  }
  // The operation on the record of 15.03.2026 as the user starts it (kNew does nothing); the
  // day picker's answer for kEditForDate, else 0.
  int StartOnTheRecord(Operation op) {
    switch (op) {
      case Operation::kEdit:
        CursorOn("15.03.2026");
        RecordCommand(Session(), cmd::kEdit);
        return 0;
      case Operation::kDelete:
        CursorOn("15.03.2026");
        RecordCommand(Session(), cmd::kLoesche);
        return 0;
      case Operation::kEditForDate:
        Session();
        return EditForDate(records::TestWorkspace(), "15.03.2026");
      case Operation::kNew: return 0;
    }
    return 0;
  }
  std::unique_ptr<isam::Fileblock> other_;
};

enum class Meddling { kDeletes, kChanges, kEdits };

using ThemenMap = std::map<std::int32_t, std::string>;

// A station that does not keep to the reservation (a program that takes no record locks) may
// still change or delete the record meanwhile: the store is refused then and says which of the
// two happened, and what the user typed is shown again, to be stored as a new record or left.
TEST_F(OtherStationTest, AChangeRefusedBecauseOfAnotherStationKeepsWhatWasTypedAndSaysWhy) {
  constexpr const char* kEditDeleted =
      "^ Der Datensatz wurde inzwischen^an einer anderen Station gelöscht.^Die Änderung wurde NICHT gespeichert.^"
      "Mit Speichern wird sie als neuer^Datensatz angelegt, mit Esc verworfen.^";
  constexpr const char* kEditChanged =
      "^ Der Datensatz wurde inzwischen^an einer anderen Station geändert.^Die Änderung wurde NICHT gespeichert.^"
      "Mit Speichern wird sie als neuer^Datensatz angelegt, mit Esc verworfen.^";
  const ThemenMap deleted{{1, "Algebra"}, {3, "Goethe"}};
  const ThemenMap changed{{1, "Algebra"}, {3, "Goethe"}, {4, "Fremd"}};
  struct Case {
    const char* name;
    Operation op;
    Meddling meddling;
    bool acceptAgain;  // the typed record, shown again with the hint, is accepted once more
    const char* hint;
    ThemenMap themen;  // afterwards
  } cases[] = {
      {"edit, deleted meanwhile, left", Operation::kEdit, Meddling::kDeletes, false, kEditDeleted, deleted},
      {"edit, deleted meanwhile, stored as new", Operation::kEdit, Meddling::kDeletes, true, kEditDeleted,
       {{1, "Algebra"}, {3, "Goethe"}, {4, "Genetik"}}},
      {"edit, changed meanwhile, left", Operation::kEdit, Meddling::kChanges, false, kEditChanged, changed},
      {"edit, changed meanwhile, stored as new", Operation::kEdit, Meddling::kChanges, true, kEditChanged,
       {{1, "Algebra"}, {3, "Goethe"}, {4, "Fremd"}, {5, "Genetik"}}},
      // Edited there as this program edits: the new version added, then the old one deleted.
      {"edit, edited meanwhile, left", Operation::kEdit, Meddling::kEdits, false, kEditChanged, changed},
      {"edit, edited meanwhile, stored as new", Operation::kEdit, Meddling::kEdits, true, kEditChanged,
       {{1, "Algebra"}, {3, "Goethe"}, {4, "Fremd"}, {5, "Genetik"}}},
      {"calendar edit, deleted meanwhile, left", Operation::kEditForDate, Meddling::kDeletes, false, kEditDeleted,
       deleted},
      {"calendar edit, changed meanwhile, stored as new", Operation::kEditForDate, Meddling::kChanges, true,
       kEditChanged, {{1, "Algebra"}, {3, "Goethe"}, {4, "Fremd"}, {5, "Genetik"}}},
      {"delete, deleted meanwhile", Operation::kDelete, Meddling::kDeletes, false,
       "^ Der Datensatz wurde inzwischen^an einer anderen Station gelöscht.^Der Datensatz wurde NICHT gelöscht.^",
       deleted},
      {"delete, changed meanwhile", Operation::kDelete, Meddling::kChanges, false,
       "^ Der Datensatz wurde inzwischen^an einer anderen Station geändert.^Der Datensatz wurde NICHT gelöscht.^",
       changed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAgain();
    hints.clear();
    asked.clear();
    calls.clear();
    questions.clear();
    // While the user answers the question before the store, the other station has its way with
    // record 2 (15.03.2026, slot 2), without its record lock.
    bool meddled = false;
    onQuestion = [&] {
      if (meddled) return;
      meddled = true;
      ASSERT_EQ(other_->ReadRecord(2), 0);
      if (c.meddling == Meddling::kEdits) {
        TerminSatz t = FromStored(other_->Record(), records::TestWorkspace().entry.kind);
        t.SetThemen("Fremd");
        ASSERT_EQ(other_->ClearRecord(), 0);
        ToStored(t, other_->Record());
        ASSERT_EQ(other_->AddRecord(), 0);
        ASSERT_EQ(other_->ReadRecord(2), 0);
        ASSERT_EQ(other_->DeleteRecord(0), 0);
        return;
      }
      ASSERT_EQ(other_->DeleteRecord(0), 0);
      if (c.meddling == Meddling::kChanges) {
        TerminSatz t = FromStored(other_->Record(), records::TestWorkspace().entry.kind);
        t.SetThemen("Fremd");
        ASSERT_EQ(other_->ClearRecord(), 0);
        ToStored(t, other_->Record());
        ASSERT_EQ(other_->AddRecord(), 0);
        ASSERT_EQ(other_->CurrentRecord(), 2);  // the freed slot again
      }
    };
    if (c.op != Operation::kDelete) {
      entries.push_back(SetThemen("Genetik"));
      if (c.acceptAgain) entries.push_back([](TerminSatz&) { return 1; });
    }
    if (c.op == Operation::kDelete) answers = {true, false};  // delete it, no rebuild
    EXPECT_EQ(StartOnTheRecord(c.op), 0);
    ASSERT_TRUE(meddled);
    EXPECT_EQ(Themen(), c.themen);
    EXPECT_EQ(Themen(*other_), c.themen);
    EXPECT_EQ(hints, std::vector<std::string>{c.hint});
    if (c.op != Operation::kDelete) {
      // Shown again as typed; accepted, it is a new record: no question whether to copy.
      ASSERT_EQ(calls.size(), 2u);
      EXPECT_TRUE(calls[1].loadFromCaller);
      EXPECT_EQ(calls[1].record.Themen(), "Genetik");
      EXPECT_EQ(questions.size(), 1u);
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(fb_->AnyRecordLocked());
    EXPECT_EQ(stops_, 0);
    ASSERT_EQ(fb_->ReadLockFileBlock(), 0);
    ExpectConsistent();
    ASSERT_EQ(fb_->UnlockFileBlock(), 0);
  }
}

// The other station has the record open for an edit (or is deleting it): this station's edit or
// delete is refused at once, before its entry screen or question, without a wait or a question
// whether to try again, and nothing changes.
TEST_F(OtherStationTest, ARecordAnotherStationIsEditingIsRefusedAtOnce) {
  constexpr const char* kEditing = "^ Der Datensatz wird gerade an^einer anderen Station bearbeitet.^";
  const ThemenMap three{{1, "Algebra"}, {2, "Zellen"}, {3, "Goethe"}};
  struct Case {
    const char* name;
    Operation op;
    std::string hint;
  } cases[] = {
      {"edit", Operation::kEdit, kEditing},
      {"calendar edit", Operation::kEditForDate, kEditing},
      {"delete", Operation::kDelete, std::string(kEditing) + "Der Datensatz wurde NICHT gelöscht.^"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hints.clear();
    asked.clear();
    calls.clear();
    questions.clear();
    ASSERT_EQ(other_->TryLockRec(2), 0);
    entries.push_back(SetThemen("Genetik"));
    answers = {true, false};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(StartOnTheRecord(c.op), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(hints, std::vector<std::string>{c.hint});
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Themen(), three);
    EXPECT_FALSE(fb_->AnyRecordLocked());
    EXPECT_EQ(other_->UnlockRec(2), 0);
    entries.clear();
    answers.clear();
  }
}

// The record stays reserved while its entry screen (or the delete's question) is open, and is
// given up on every way out.
TEST_F(OtherStationTest, TheReservationLastsWhileTheScreenIsOpenAndEndsOnEveryWayOut) {
  struct Case {
    const char* name;
    Operation op;
    std::deque<bool> answers;  // copy question, delete and rebuild questions
    bool accept;
    bool meddle;  // another station deletes the record without its lock before the store
  } cases[] = {
      {"edit left with Esc", Operation::kEdit, {}, false, false},
      {"edit stored", Operation::kEdit, {false}, true, false},
      {"edit stored as a copy", Operation::kEdit, {true}, true, false},
      {"edit refused, then left", Operation::kEdit, {false}, true, true},
      {"calendar edit stored", Operation::kEditForDate, {false}, true, false},
      {"delete declined", Operation::kDelete, {false, false}, false, false},
      {"delete made", Operation::kDelete, {true, false}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAgain();
    int heldOnScreen = 0;  // entry screens and questions that found the record reserved
    const auto reservedNow = [&] {
      if (!fb_->RecordLocked(2)) return;
      if (other_->TryLockRec(2) == 0) {
        EXPECT_EQ(other_->UnlockRec(2), 0);
        return;
      }
      ++heldOnScreen;
    };
    bool meddled = false;
    onQuestion = [&] {
      reservedNow();
      if (!c.meddle || meddled) return;
      meddled = true;
      ASSERT_EQ(other_->ReadRecord(2), 0);
      ASSERT_EQ(other_->DeleteRecord(0), 0);
    };
    entries.push_back([&](TerminSatz& t) {
      reservedNow();
      t.SetThemen("Genetik");
      return c.accept ? 1 : 0;
    });
    answers = c.answers;
    (void)StartOnTheRecord(c.op);  // what it did is what the case checks below
    EXPECT_GE(heldOnScreen, 1);
    EXPECT_FALSE(fb_->AnyRecordLocked());
    // Another station may take the record now (a slot deleted meanwhile too).
    EXPECT_EQ(other_->TryLockRec(2), 0);
    EXPECT_EQ(other_->UnlockRec(2), 0);
    EXPECT_EQ(stops_, 0);
    entries.clear();
  }
}

TEST_F(OtherStationTest, TheRecordLockOfAStoreIsReleasedAgain) {
  CursorOn("15.03.2026");
  entries.push_back(SetThemen("Genetik"));
  RecordCommand(Session(), cmd::kEdit);
  EXPECT_TRUE(hints.empty());
  EXPECT_EQ(Themen(), (std::map<std::int32_t, std::string>{{1, "Algebra"}, {3, "Goethe"}, {4, "Genetik"}}));
  EXPECT_FALSE(fb_->AnyRecordLocked());
  EXPECT_EQ(other_->LockRec(2), 0);
  EXPECT_TRUE(asked.empty());
}

// The files replaced while the user edits (copied back from elsewhere, or a rebuild after this
// station had closed its files): the station finds out at its next lock, opens the files now
// there, and the edit goes into them; the files set aside keep what they had.
TEST_F(OtherStationTest, AnEditWhileTheFilesAreReplacedGoesIntoTheFilesNowThere) {
  other_.reset();
  std::string setAside;
  onQuestion = [&] {
    if (!setAside.empty()) return;
    for (const char* f : {"klasse.DAT", "klasse.IX", "klasse.DIA"}) {
      std::filesystem::rename(f, std::string(f) + ".alt");
      std::filesystem::copy_file(std::string(f) + ".alt", f);
    }
    setAside = FileBytes("klasse.DAT.alt");
  };
  CursorOn("15.03.2026");
  entries.push_back(SetThemen("Genetik"));
  RecordCommand(Session(), cmd::kEdit);
  ASSERT_FALSE(setAside.empty());
  EXPECT_TRUE(hints.empty());
  EXPECT_EQ(stops_, 0);
  EXPECT_EQ(FileBytes("klasse.DAT.alt"), setAside);
  session_.reset();
  other_ = Station();  // a station that opens now
  EXPECT_EQ(Themen(*other_), (std::map<std::int32_t, std::string>{{1, "Algebra"}, {3, "Goethe"}, {4, "Genetik"}}));
}

// ---- a drive that fails the add -------------------------------------------------------------

// The planner's fileblock whose next adds meet a drive that is not ready (or a full disk) at
// their first write.
class FailingAdds final : public isam::Fileblock {
 public:
  FailingAdds(isam::Engine& engine, isam::FileblockSetup s, platform::FaultyFileSystem& fs)
      : Fileblock(engine, std::move(s)), fs_(fs) {}
  int failing = 0;
  platform::DosError error = platform::dos::kDriveNotReady;
  std::uint32_t times = 1;  // writes that fail, from the first one of the add
  int AddRecord() override {
    if (failing > 0) {
      --failing;
      fs_.FailWrite(1, error, times);
    }
    const int v = Fileblock::AddRecord();
    fs_.Disarm();
    return v;
  }

 private:
  platform::FaultyFileSystem& fs_;
};

class FailedAddTest : public RecordStoreTest {
 protected:
  void SetUp() override {
    RecordStoreTest::SetUp();
    fb_.reset();
    faulty_.emplace(platform::Files());
    platform::SetFiles(&*faulty_);
    Fresh();
  }
  void TearDown() override {
    session_.reset();
    fb_.reset();
    RecordStoreTest::TearDown();
    platform::SetFiles(nullptr);
  }
  // A database of its own with the three exams.
  void Fresh() {
    session_.reset();
    fb_.reset();
    for (const auto& f : std::filesystem::directory_iterator(".")) std::filesystem::remove(f.path());
    auto fb = std::make_unique<FailingAdds>(engine_, TerminFileSetup("klasse", "klasse", records::TestWorkspace().names), *faulty_);
    EXPECT_EQ(DefineTerminKeys(*fb), 0);
    EXPECT_EQ(fb->SetRetryQuestion(Decline(), 32), 0);
    adds_ = fb.get();
    fb_ = std::move(fb);
  }

  std::optional<platform::FaultyFileSystem> faulty_;
  FailingAdds* adds_ = nullptr;
};

TEST_F(FailedAddTest, AFailedAddLosesNothingAndShowsTheTypedRecordAgain) {
  constexpr const char* kNotChanged = "^ Fehler 10110 !^Die Änderung wurde NICHT gespeichert.^";
  constexpr const char* kNotStored = "^ Fehler 10110 !^Der Datensatz wurde NICHT gespeichert.^";
  struct Case {
    const char* name;
    Operation op;
    const char* datum;
    bool copy;
    int failing;        // adds that fail
    bool acceptAgain;   // the typed record, shown again, is accepted once more
    std::map<std::int32_t, std::string> themen;  // afterwards
    const char* hint;
    int flag;  // EditForDate's result
  } cases[] = {
      {"edit of the highest record: it stays with its number", Operation::kEdit, "20.05.2026", false, 1, false,
       {{1, "Algebra"}, {2, "Zellen"}, {3, "Goethe"}}, kNotChanged, 0},
      {"edit of a lower record: it stays with its number", Operation::kEdit, "15.03.2026", false, 1, false,
       {{1, "Algebra"}, {2, "Zellen"}, {3, "Goethe"}}, kNotChanged, 0},
      {"edit, accepted again once the drive is back: the highest number goes on", Operation::kEdit, "20.05.2026",
       false, 1, true, {{1, "Algebra"}, {2, "Zellen"}, {4, "Neu"}}, kNotChanged, 0},
      {"copy: nothing changes", Operation::kEdit, "15.03.2026", true, 1, false,
       {{1, "Algebra"}, {2, "Zellen"}, {3, "Goethe"}}, kNotStored, 0},
      {"copy, accepted again once the drive is back", Operation::kEdit, "15.03.2026", true, 1, true,
       {{1, "Algebra"}, {2, "Zellen"}, {3, "Goethe"}, {4, "Neu"}}, kNotStored, 0},
      {"new record: nothing changes", Operation::kNew, "", false, 1, false,
       {{1, "Algebra"}, {2, "Zellen"}, {3, "Goethe"}}, kNotStored, 0},
      {"calendar edit: the old record stays", Operation::kEditForDate, "15.03.2026", false, 1, false,
       {{1, "Algebra"}, {2, "Zellen"}, {3, "Goethe"}}, kNotChanged, 0},
      {"calendar copy: nothing changes", Operation::kEditForDate, "15.03.2026", true, 1, false,
       {{1, "Algebra"}, {2, "Zellen"}, {3, "Goethe"}}, kNotStored, 0},
      {"calendar edit, accepted again: the old record is replaced", Operation::kEditForDate, "15.03.2026", false,
       1, true, {{1, "Algebra"}, {3, "Goethe"}, {4, "Neu"}}, kNotChanged, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    AddThree();
    const std::map<std::int32_t, TerminSatz> before = Records();
    hints.clear();
    calls.clear();
    questions.clear();
    asked.clear();
    entries.push_back(SetThemen("Neu"));
    if (c.acceptAgain) entries.push_back([](TerminSatz& t) { return t.Themen() == "Neu" ? 1 : 0; });
    answers = {c.copy, c.copy};
    Session();
    adds_->failing = c.failing;
    int flag = 0;
    switch (c.op) {
      case Operation::kEdit:
        CursorOn(c.datum);
        RecordCommand(Session(), cmd::kEdit);
        break;
      case Operation::kNew: RecordCommand(Session(), cmd::kNeu); break;
      case Operation::kDelete: break;
      case Operation::kEditForDate: flag = EditForDate(records::TestWorkspace(), c.datum); break;
    }
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(Themen(), c.themen);
    EXPECT_EQ(hints, std::vector<std::string>{c.hint});
    EXPECT_EQ(asked, std::vector<std::uint8_t>(static_cast<std::size_t>(c.failing), isam::question::kDriveNotReady));
    // The entry screen shows the record typed again.
    EXPECT_EQ(calls.size(), 2u);
    if (calls.size() >= 2) {
      EXPECT_TRUE(calls[1].loadFromCaller);
      EXPECT_EQ(calls[1].record.Themen(), "Neu");
    }
    // A record put back holds its data as it was loaded.
    const auto records = Records();
    for (const auto& [n, t] : records) {
      if (t.Themen() == "Neu") continue;
      const std::string themen(t.Themen());
      const auto same = std::find_if(before.begin(), before.end(),
                                     [&](const auto& b) { return b.second.Themen() == themen; });
      ASSERT_NE(same, before.end());
      EXPECT_EQ(DataOf(t), DataOf(same->second)) << n;
    }
    EXPECT_EQ(stops_, 0);
    ExpectConsistent();
  }
}

// A full disk is no reason to end the program: the engine undid the add, the hint says why, and
// the entry screen shows what was typed, to be stored once there is room.
TEST_F(FailedAddTest, AFullDiskIsAHintAndTheTypedRecordIsShownAgain) {
  constexpr const char* kChange = "^ Speicherplatz reicht nicht aus !^Die Änderung wurde NICHT gespeichert.^";
  constexpr const char* kRecord = "^ Speicherplatz reicht nicht aus !^Der Datensatz wurde NICHT gespeichert.^";
  struct Case {
    const char* name;
    Operation op;
    bool copy;
    const char* hint;
  } cases[] = {
      {"new record", Operation::kNew, false, kRecord},
      {"edit", Operation::kEdit, false, kChange},
      {"copy", Operation::kEdit, true, kRecord},
      {"calendar edit", Operation::kEditForDate, false, kChange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    AddThree();
    const auto before = Themen();
    hints.clear();
    calls.clear();
    asked.clear();
    entries.push_back(SetThemen("Neu"));
    answers = {c.copy};
    Session();
    adds_->failing = 1;
    adds_->error = platform::dos::kDiskFull;
    adds_->times = 1000;
    switch (c.op) {
      case Operation::kEdit:
        CursorOn("15.03.2026");
        RecordCommand(Session(), cmd::kEdit);
        break;
      case Operation::kNew: RecordCommand(Session(), cmd::kNeu); break;
      case Operation::kEditForDate: EXPECT_EQ(EditForDate(records::TestWorkspace(), "15.03.2026"), 0); break;
      case Operation::kDelete: break;
    }
    EXPECT_EQ(Themen(), before);
    EXPECT_EQ(hints, std::vector<std::string>{c.hint});
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].loadFromCaller);
    EXPECT_EQ(calls[1].record.Themen(), "Neu");
    EXPECT_EQ(stops_, 0);
    ExpectConsistent();
  }
}

TEST_F(FailedAddTest, APlaceholderThatCannotBeAddedIsReportedAndTheListStartsEmpty) {
  adds_->failing = 1;
  ASSERT_TRUE(Session().Browser().IsCreated());
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0], "^ Fehler: 10110");
  EXPECT_EQ(Session().Browser().FilledRows(), 0);
  EXPECT_EQ(fb_->UsedRecs(), 0);
  // The list still takes a new record.
  entries.push_back([](TerminSatz& t) {
    t = PlannerDbTest::Exam("03.03.2027", 2);
    return 1;
  });
  RecordCommand(Session(), cmd::kNeu);
  EXPECT_EQ(Dates(Session().Browser()), (std::vector<std::string>{"03.03.2027"}));
}

// ---- the add before the delete --------------------------------------------------------------

TEST_F(RecordStoreTest, TheOnlyRecordIsReplacedAndDeletedWithoutAHint) {
  // The new version comes first, so it is numbered after the only record.
  ASSERT_EQ(Add(Exam("10.01.2026", 3, 2.0L, "Algebra")), 1);
  entries.push_back(SetThemen("Neu"));
  RecordCommand(Session(), cmd::kEdit);
  EXPECT_EQ(Themen(), (std::map<std::int32_t, std::string>{{2, "Neu"}}));
  answers = {true, false};
  RecordCommand(Session(), cmd::kLoesche);
  EXPECT_TRUE(Themen().empty());
  EXPECT_TRUE(hints.empty()) << hints.front();
  ExpectConsistent();
}

// The planner's fileblock that notes how many records there are when an edit deletes, and whose
// next deletes meet a drive that is not ready when they read the record again (before they
// change anything): from the drive, their slots forgotten as another station's change would.
class WatchedDeletes final : public isam::Fileblock {
 public:
  WatchedDeletes(isam::Engine& engine, isam::FileblockSetup s, platform::FaultyFileSystem& fs)
      : Fileblock(engine, std::move(s)), fs_(fs) {}
  int failing = 0;
  std::vector<std::int32_t> usedAtDelete;
  int DeleteRecord(int mode) override {
    usedAtDelete.push_back(UsedRecs());
    if (failing > 0) {
      --failing;
      if (FileLayer() != nullptr) isam::ForgetCachedSlots(*FileLayer());
      fs_.FailRead(1, platform::dos::kDriveNotReady, 1000);
    }
    const int v = Fileblock::DeleteRecord(mode);
    fs_.Disarm();
    return v;
  }

 private:
  platform::FaultyFileSystem& fs_;
};

class EditOrderTest : public RecordStoreTest {
 protected:
  void SetUp() override {
    RecordStoreTest::SetUp();
    fb_.reset();
    faulty_.emplace(platform::Files());
    platform::SetFiles(&*faulty_);
    isam::FileblockSetup setup = TerminFileSetup("klasse", "klasse", records::TestWorkspace().names);
    setup.net = true;  // as the planner opens it: a delete reads the record again first
    auto fb = std::make_unique<WatchedDeletes>(engine_, setup, *faulty_);
    EXPECT_EQ(DefineTerminKeys(*fb), 0);
    EXPECT_EQ(fb->SetRetryQuestion(Decline(), 32), 0);
    deletes_ = fb.get();
    fb_ = std::move(fb);
    AddThree();
  }
  void TearDown() override {
    session_.reset();
    fb_.reset();
    RecordStoreTest::TearDown();
    platform::SetFiles(nullptr);
  }

  std::optional<platform::FaultyFileSystem> faulty_;
  WatchedDeletes* deletes_ = nullptr;
};

TEST_F(EditOrderTest, AnEditStoresTheNewVersionBeforeItDeletesTheOld) {
  // A crash at the delete leaves both records then, never neither.
  CursorOn("15.03.2026");
  entries.push_back(SetThemen("Genetik"));
  answers = {false};
  RecordCommand(Session(), cmd::kEdit);
  EXPECT_EQ(deletes_->usedAtDelete, std::vector<std::int32_t>{4});
  EXPECT_EQ(Themen(), (std::map<std::int32_t, std::string>{{1, "Algebra"}, {3, "Goethe"}, {4, "Genetik"}}));
  EXPECT_TRUE(hints.empty());
  ExpectConsistent();
}

TEST_F(EditOrderTest, ADeleteThatFailsAfterTheAddTakesTheNewVersionOutOrKeepsBoth) {
  struct Case {
    const char* name;
    int failing;  // deletes that fail: the old record's, then the new version's
    std::map<std::int32_t, std::string> themen;
    std::size_t entryScreens;
    const char* hint;
  } cases[] = {
      {"the new version taken out again: the typed record is shown again", 1,
       {{1, "Algebra"}, {2, "Zellen"}, {3, "Goethe"}}, 2,
       "^ Fehler 10110 !^Die Änderung wurde NICHT gespeichert.^"},
      {"the new version cannot be taken out either: both stay", 2,
       {{1, "Algebra"}, {2, "Zellen"}, {3, "Goethe"}, {4, "Genetik"}}, 1,
       "^ Fehler 10110 !^Der alte Datensatz konnte NICHT^gelöscht werden: beide sind gespeichert.^Bitte einen "
       "von ihnen löschen.^"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session_.reset();
    for (std::int32_t n = 4; n < fb_->FileLen(); ++n) {
      if (fb_->ReadRecord(n) == 0) {
        ASSERT_EQ(fb_->DeleteRecord(0), 0);
      }
    }
    hints.clear();
    calls.clear();
    asked.clear();
    CursorOn("15.03.2026");
    entries.push_back(SetThemen("Genetik"));
    answers = {false};
    deletes_->failing = c.failing;
    RecordCommand(Session(), cmd::kEdit);
    deletes_->failing = 0;
    std::map<std::int32_t, std::string> now = Themen();
    // The new version's number depends on the slots freed before; its topic is what counts.
    std::map<std::int32_t, std::string> expected = c.themen;
    if (now.size() == 4 && expected.size() == 4) {
      expected.erase(4);
      for (const auto& [n, t] : now)
        if (t == "Genetik") expected[n] = t;
    }
    EXPECT_EQ(now, expected);
    EXPECT_EQ(calls.size(), c.entryScreens);
    EXPECT_EQ(hints, std::vector<std::string>{c.hint});
    EXPECT_EQ(stops_, 0);
    ExpectConsistent();
  }
}

}  // namespace
}  // namespace termello::records

namespace termello::records {
namespace {

// Files that may only be read give a fileblock opened read-only: F9 cannot rebuild it, and the
// engine would stop the program over the attempt.
TEST_F(RecordStoreTest, TheRebuildOfFilesThatCanOnlyBeReadIsRefusedWithTheReadOnlyHint) {
  AddThree();
  fb_.reset();
  isam::FileblockSetup s = TerminFileSetup("klasse", "klasse", records::TestWorkspace().names);
  s.readOnly = true;
  s.noLockRead = true;  // as the planner opens such files without a dialog file
  s.net = true;
  fb_ = std::make_unique<isam::Fileblock>(engine_, s);
  ASSERT_EQ(DefineTerminKeys(*fb_), 0);
  records::TestWorkspace().browser.readOnly = true;
  ASSERT_EQ(Session().Dispatch(cmd::kReindex), cmd::kReindex);
  EXPECT_EQ(hints, std::vector<std::string>{"Nur Lese-Modus,^^ KEINE Änderungen möglich !"});
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(stops_, 0);
  EXPECT_EQ(Themen().size(), 3u);
}

}  // namespace
}  // namespace termello::records
