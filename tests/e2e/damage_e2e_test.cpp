// A database whose date index has a damaged page, in a real terminal. On the path of the record
// browser's first search or in the middle of the index, where only scrolling would meet it, the
// open finds it and asks for the rebuild at once, with no stop and no dump. After Ja the list is
// shown, and the files hold every record with indexes that pass the engine's check.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "isam/data_file_format.hpp"
#include "isam/fileblock.hpp"
#include "isam/index_check.hpp"
#include "isam/test_engine.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "planner_steps.hpp"
#include "tmux_session.hpp"
#include "records/test_workspace.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;
namespace isam = termello::isam;
namespace rec = termello::records;

constexpr int kRecords = 400;
constexpr const char* kQuestion = "GROSS Index defekt, gelöscht oder ungültig. Neuaufbau ?";
// The planner's index file: rows of 5604 bytes; the date key (2) is the column at 874, entries of
// 24 bytes (reference, child, the text of 1 + 15 bytes).
constexpr std::uint64_t kRow = 5604;
constexpr std::uint64_t kDateColumn = 874;
constexpr std::size_t kDateEntry = 24;

std::unique_ptr<isam::Fileblock> Planner(isam::Engine& engine, const fs::path& dir) {
  auto fb = std::make_unique<isam::Fileblock>(engine, rec::TerminFileSetup("gross", (dir / "gross").string(), records::TestWorkspace().names));
  EXPECT_EQ(rec::DefineTerminKeys(*fb), 0);
  EXPECT_EQ(fb->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), 0);
  return fb;
}

std::vector<std::uint8_t> Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& file, std::uint64_t at, const std::vector<std::uint8_t>& bytes) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(at));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class DamageE2eTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  isam::TestEngine engine_;

  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok()) << "working directory not prepared";
    MakeDatabase();
  }
  fs::path Dir() const { return fs::canonical(dir_.path()); }

  // Exams on many days, made by the engine as the planner would.
  void MakeDatabase() {
    ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
    {
      auto fb = Planner(engine_, Dir());
      for (int i = 0; i < kRecords; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", 1 + i * 7 % 28, 1 + i % 12, 2027 + i % 3);
        rec::TerminSatz t = rec::NewTerminSatz(date, false);
        t.SetFach(static_cast<std::uint8_t>(1 + i % 12));
        rec::ToStored(t, fb->Record());
        ASSERT_EQ(fb->AddRecord(), 0) << i;
      }
    }
    ASSERT_EQ(isam::EngineExit(engine_), 0);
    std::ofstream(Dir() / "gross.opt", std::ios::binary) << "Auswahl=J\r\nVorgabe=T\r\n";
  }

  // The children of the date key's root, leftmost first.
  std::vector<std::int32_t> DateLeaves() {
    const auto ix = Read(Dir() / "gross.IX");
    const std::uint8_t* root = ix.data() + isam::GetLe32(ix.data() + kDateColumn + 16) * kRow + kDateColumn;
    std::vector<std::int32_t> leaves{isam::GetLe32(root + 2)};
    for (int i = 0; i < isam::GetLe16(root); ++i) leaves.push_back(isam::GetLe32(root + 6 + i * kDateEntry + 4));
    return leaves;
  }
  // A count above 62: the page is no page of the key.
  void SpoilDatePage(std::int32_t page) { Write(Dir() / "gross.IX", page * kRow + kDateColumn, {0xFF, 0x7F}); }

  // From the menu into the database, SaveModus Nein.
  static void OpenGross(TmuxSession& s) {
    ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
    // Vorhandene: [..], gross, Start.dat.
    s.Keys({"D", "Down", "Enter"});
    Answer(s, "Start.dat", {"Down", "Enter"});
    Answer(s, "Datenbank im SaveModus bearbeiten ?", {"n"});
  }
  // Ja to the rebuild; the list comes back without an error, and the program ends normally.
  static void RebuildAndEnd(TmuxSession& s) {
    Answer(s, kQuestion, {"j"});
    ASSERT_TRUE(s.WaitForGone("!! ABFRAGE !!")) << s.Screen();
    ASSERT_TRUE(s.WaitForGone(" Wiederaufbau ", 60000)) << s.Screen();
    ASSERT_TRUE(s.WaitFor("Sortiert nach Datum")) << s.Screen();
    EXPECT_EQ(s.Screen().find("Fehler"), std::string::npos) << s.Screen();
    LeaveBrowser(s);
    EndFromMenu(s);
  }
  // Every record is there, every index whole, nothing of the rebuild left behind.
  void ExpectWhole() {
    for (const auto& e : fs::directory_iterator(Dir())) {
      const std::string ext = e.path().extension().string();
      EXPECT_TRUE(ext != ".SAV" && ext != ".MSG" && ext != ".SRT") << e.path();
    }
    ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
    {
      auto fb = Planner(engine_, Dir());
      EXPECT_EQ(fb->UsedRecs(), kRecords);
      for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(fb->UsedKeys(k), kRecords) << "key " << k;
        ASSERT_NE(fb->FileLayer(), nullptr);
        const isam::IndexCheckResult r = isam::CheckIndex(*fb->FileLayer(), k);
        EXPECT_TRUE(r.ok) << "key " << k << ": " << r.problem;
      }
    }
    EXPECT_EQ(isam::EngineExit(engine_), 0);
  }

  WorkDir dir_;
};

TEST_F(DamageE2eTest, APageOnTheFirstSearchsPathIsFoundAtTheOpenAndRebuiltAfterJa) {
  SpoilDatePage(DateLeaves().front());
  {
    TmuxSession s(dir_.path(), "/O", 25);
    ASSERT_TRUE(s.started());
    OpenGross(s);
    RebuildAndEnd(s);
  }
  EXPECT_FALSE(fs::exists(Dir() / "IFDErr.Dmp"));
  ExpectWhole();
}

TEST_F(DamageE2eTest, APageInTheMiddleOfTheIndexIsFoundAtTheOpenToo) {
  const auto leaves = DateLeaves();
  ASSERT_GE(leaves.size(), 4u);
  SpoilDatePage(leaves[2]);
  {
    TmuxSession s(dir_.path(), "/O", 25);
    ASSERT_TRUE(s.started());
    OpenGross(s);
    RebuildAndEnd(s);
  }
  EXPECT_FALSE(fs::exists(Dir() / "IFDErr.Dmp"));
  ExpectWhole();
}

}  // namespace
}  // namespace termello::e2e
