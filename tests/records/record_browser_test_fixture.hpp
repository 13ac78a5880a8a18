// Shared set-up of the record browser and record operation tests: the headless screen, a started
// engine with a planner database (the four keys, BuildKey, key 1 numbering SatzNr) on real files
// in a temporary directory, today fixed to 22.12.2026, and doubles for everything the browser
// asks of the program around it: the boxes answer from a queue (else their preselection) and
// record what they were asked, the entry screen is a script of edits, the analyses count calls.
#pragma once

#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "isam/test_engine.hpp"
#include "platform/test_directory.hpp"
#include "isam/fileblock.hpp"
#include "isam/index_check.hpp"
#include "isam/object_errors.hpp"
#include "platform/cp437.hpp"
#include "platform/heap_budget.hpp"
#include "support/manual_clock.hpp"
#include "platform/random.hpp"
#include "records/termin_file.hpp"
#include "records/build_key.hpp"
#include "records/names_tables.hpp"
#include "records/record_browser.hpp"
#include "records/record_browser_env.hpp"
#include "records/record_entry_env.hpp"
#include "records/termin_satz.hpp"
#include "records/workspace.hpp"
#include "toolkit/screen_fixture.hpp"
#include "records/test_workspace.hpp"

namespace termello::records::testing {

class NoWaitRandom final : public platform::Random {
 public:
  std::uint32_t Below(std::uint32_t) override { return 0; }
};

// One call of the entry screen, as the operations made it.
struct EntryCall {
  bool loadFromCaller = false;
  std::string title;
  bool readOnly = false;
  bool search = false;
  std::string defaultDate;
  TerminSatz record;  // what the screen was handed
};

struct Question {
  std::string text;  // UTF-8
  bool jaPreselected = false;
  int topic = 0;
};

class PlannerDbTest : public termello::testing::ScreenFixture {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  isam::TestEngine engine_;

 protected:
  // The entry screen's answer: change the record and give 1 (accepted) or 0 (Esc).
  using EntryStep = std::function<int(TerminSatz&)>;

  void SetUp() override {
    ScreenFixture::SetUp();
    work_.emplace("recbrowser");
    dir_ = work_->path();
    platform::DateTime today;
    today.year = 2026, today.month = 12, today.day = 22, today.hour = 9;
    clock_.Set(today);
    platform::SetClock(&clock_);
    records::TestWorkspace().clock = &clock_;
    platform::SetRandom(&random_);
    engine_.SetStopHandler([this] { ++stops_; });
    engine_.SetDumpSink([](std::string_view) {});
    ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
    records::TestWorkspace().names = BuiltInNames();
    savedEntry_ = records::TestWorkspace().entry;
    savedBrowser_ = records::TestWorkspace().browser;
    InstallDoubles();
    fb_ = MakeFileblock();
  }

  void TearDown() override {
    fb_.reset();
    EXPECT_EQ(isam::EngineExit(engine_), 0);
    records::TestWorkspace().entry = savedEntry_;
    records::TestWorkspace().browser = savedBrowser_;
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
    records::TestWorkspace().clock = nullptr;
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
    work_.reset();
    ScreenFixture::TearDown();
  }

  void InstallDoubles() {
    EntryDialogs& d = records::TestWorkspace().entry.dialogs;
    d = {};
    d.askYesNo = [this](std::string_view text, bool ja, int topic) {
      questions.push_back({platform::Cp437ToUtf8(text), ja, topic});
      questionScreens.push_back(Dump());
      if (onQuestion) onQuestion();
      if (questionsUnasked) {
        EnvAskForEnd(records::TestWorkspace(), 1);
        return toolkit::Answer::kNone;
      }
      if (answers.empty()) return toolkit::AnswerOf(ja);
      const bool a = answers.front();
      answers.pop_front();
      return toolkit::AnswerOf(a);
    };
    d.showHint = [this](std::string_view text) {
      hints.push_back(platform::Cp437ToUtf8(text));
      hintScreens.push_back(Dump());
    };
    d.showHelpTopic = [this](int topic) { helpTopics.push_back(topic); };
    d.openHelp = [this]() -> std::shared_ptr<void> {
      ++helpScopes;
      return std::make_shared<int>(0);
    };
    records::TestWorkspace().entry.kind = KindOptions{'J', 'K'};
    BrowserEnvironment& b = records::TestWorkspace().browser;
    b = {};
    b.artText = platform::Cp437("Klausuren/Termine");
    b.hooks.recordEntry = [this](bool load, TerminSatz& t, std::string_view title, bool readOnly, bool search,
                                 std::string_view date) {
      calls.push_back({load, std::string(title), readOnly, search, std::string(date), t});
      if (!load) t = NewTerminSatz(date, false);
      if (entries.empty()) return 0;
      const EntryStep step = entries.front();
      entries.pop_front();
      if (readOnly) return 0;
      return step(t);
    };
  }

  std::unique_ptr<isam::Fileblock> MakeFileblock() {
    auto fb = std::make_unique<isam::Fileblock>(engine_, TerminFileSetup("klasse", "klasse", records::TestWorkspace().names));
    EXPECT_EQ(DefineTerminKeys(*fb), 0);
    EXPECT_EQ(fb->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), 0);
    return fb;
  }

  static TerminSatz Exam(std::string_view datum, std::uint8_t fach, long double note = 0,
                         std::string_view themen = "Thema") {
    TerminSatz t = NewTerminSatz(datum, false);
    t.SetFach(fach);
    t.SetLehrer(fach);
    t.SetFarbe(fach);
    t.SetNote(note);
    t.SetThemen(themen);
    t.SetHilfsmittel("Keine");
    t.SetTestTyp(1);
    t.SetGewichtung(1);
    t.SetZeitraum(2);
    return t;
  }
  static TerminSatz Appointment(std::string_view datum, std::uint8_t fach, std::string_view themen = "Turnier") {
    TerminSatz t = NewTerminSatz(datum, true);
    t.SetFach(fach);
    t.SetLehrer(fach);
    t.SetThemen(themen);
    t.SetHilfsmittel(kTerminMarker);
    t.SetZeitraum(1);
    return t;
  }

  // Stores a working record as a new record; its record number.
  std::int32_t Add(const TerminSatz& t) {
    EXPECT_EQ(fb_->ClearRecord(), 0);
    ToStored(t, fb_->Record());
    EXPECT_EQ(fb_->AddRecord(), 0);
    return FromStored(fb_->Record(), records::TestWorkspace().entry.kind).SatzNr();
  }

  // Every live record by its record number.
  std::map<std::int32_t, TerminSatz> Records() {
    std::map<std::int32_t, TerminSatz> out;
    const std::int32_t n = fb_->FileLen();
    for (std::int32_t i = 1; i < n; ++i) {
      if (fb_->ReadRecord(i) != 0) continue;
      const TerminSatz t = FromStored(fb_->Record(), records::TestWorkspace().entry.kind);
      out[t.SatzNr()] = t;
    }
    return out;
  }

  // The indexes agree with the data file and pass the engine's invariant check.
  void ExpectConsistent() {
    const std::int32_t used = fb_->UsedRecs();
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(fb_->UsedKeys(k), used) << "key " << k;
      ASSERT_NE(fb_->FileLayer(), nullptr);
      const isam::IndexCheckResult r = isam::CheckIndex(*fb_->FileLayer(), k);
      EXPECT_TRUE(r.ok) << "key " << k << ": " << r.problem;
    }
  }

  // The subject shown in each filled row (columns 26..45 of the row text), top to bottom.
  static std::vector<std::string> Column(const IndexBrowser& b, std::size_t from, std::size_t width) {
    std::vector<std::string> out;
    for (int i = 1; i <= b.FilledRows(); ++i) {
      std::string t(b.Row(i).lines[0].view().substr(from, width));
      while (!t.empty() && t.back() == ' ') t.pop_back();
      out.push_back(platform::Cp437ToUtf8(t));
    }
    return out;
  }
  static std::vector<std::string> Dates(const IndexBrowser& b) { return Column(b, 45, 12); }
  static std::vector<std::string> Subjects(const IndexBrowser& b) { return Column(b, 25, 20); }
  static std::string CurrentDate(const IndexBrowser& b) {
    return b.FilledRows() == 0 ? std::string() : Dates(b)[static_cast<std::size_t>(b.CurrentRow() - 1)];
  }

  std::optional<termello::testing::TestDirectory> work_;
  std::filesystem::path dir_;
  platform::ManualClock clock_;
  NoWaitRandom random_;
  int stops_ = 0;
  std::unique_ptr<isam::Fileblock> fb_;
  EntryEnvironment savedEntry_;
  BrowserEnvironment savedBrowser_;

  std::deque<bool> answers;
  // Every question's box cannot be built: the end is asked for and there is no answer, as in the
  // planner.
  bool questionsUnasked = false;
  std::vector<Question> questions;
  std::vector<std::string> questionScreens;  // the screen when each question was asked
  std::function<void()> onQuestion;
  std::vector<std::string> hints;
  std::vector<std::string> hintScreens;
  std::vector<int> helpTopics;
  int helpScopes = 0;
  std::deque<EntryStep> entries;
  std::vector<EntryCall> calls;
};

}  // namespace termello::records::testing
