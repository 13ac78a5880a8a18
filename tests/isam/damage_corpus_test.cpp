// The damaged-file corpus: copies of a real database made by the engine, each damaged in one way
// a disk, a cable or a careless user damages files (bit flips in each file, index pages swapped
// or zeroed, a run of data slots zeroed, each file cut short, a garbage journal, a folder where
// a file should be), opened as the planner opens them (crash_outcome.hpp: the object layer with
// a RetryQuestion, here answering Ja to the rebuild and to setting a defective dialog file
// aside). A copy must not crash the engine and must either open consistent (crash_check.hpp:
// every entry matches the data) or lead to a question or to a refusal the program names in a
// hint; a copy that opens with an index that does not match the data, with no question, is the
// fault this corpus exists to catch, and so is one still broken after the question's mending.
//
// The short form runs a few copies of each kind; TERMELLO_CORPUS_COPIES sets the copies per
// random kind and TERMELLO_CORPUS_MODES=all runs every network mode and SaveModus setting
// (scripts/crash-sweep.sh). Each run prints its counts per kind and outcome.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include "crash_outcome.hpp"
#include "isam/test_engine.hpp"
#include "isam_data_fixture.hpp"
#include "isam/error_numbers.hpp"
#include "isam/file_names.hpp"
#include "isam/journal.hpp"
#include "platform/test_directory.hpp"

namespace termello::isam::crash {
namespace {

namespace fs = std::filesystem;

constexpr int kCorpusRecords = 300;
// The index file of the planner's keys: rows of 5604 bytes, key j's page at column H(j).
constexpr std::uint64_t kRow = 5604;
constexpr std::uint64_t kColumn[4] = {0, 874, 2368, 4792};
constexpr std::uint64_t kPageSize[4] = {874, 1494, 2424, 812};

int CopiesPerKind() {
  const char* v = std::getenv("TERMELLO_CORPUS_COPIES");
  return v != nullptr ? std::max(1, std::atoi(v)) : 3;
}

std::vector<Mode> Modes() {
  const char* v = std::getenv("TERMELLO_CORPUS_MODES");
  if (v != nullptr && std::string_view(v) == "all") return {{false, false}, {true, false}, {false, true}, {true, true}};
  return {{true, false}};
}

enum class Kind {
  kDataBitFlip, kIndexBitFlip, kDialogBitFlip, kSwappedPages, kZeroedPage, kZeroedSlots,
  kCutData, kCutIndex, kCutDialog, kGarbageJournal, kFolder
};
constexpr Kind kKinds[] = {Kind::kDataBitFlip, Kind::kIndexBitFlip, Kind::kDialogBitFlip, Kind::kSwappedPages,
                           Kind::kZeroedPage,  Kind::kZeroedSlots,  Kind::kCutData,       Kind::kCutIndex,
                           Kind::kCutDialog,   Kind::kGarbageJournal, Kind::kFolder};
const char* NameOf(Kind k) {
  switch (k) {
    case Kind::kDataBitFlip: return "bit flip in the data file";
    case Kind::kIndexBitFlip: return "bit flip in the index file";
    case Kind::kDialogBitFlip: return "bit flip in the dialog file";
    case Kind::kSwappedPages: return "two index pages swapped";
    case Kind::kZeroedPage: return "index page zeroed";
    case Kind::kZeroedSlots: return "4 KiB of data slots zeroed";
    case Kind::kCutData: return "data file cut";
    case Kind::kCutIndex: return "index file cut";
    case Kind::kCutDialog: return "dialog file cut";
    case Kind::kGarbageJournal: return "garbage journal";
    case Kind::kFolder: return "folder for a file";
  }
  return "?";
}

enum class Verdict { kClean, kAskedThenClean, kDialogAsideThenClean, kRefusedWithHint, kSilentMismatch, kBrokenAfterQuestion, kOtherFailure };
const char* NameOf(Verdict v) {
  switch (v) {
    case Verdict::kClean: return "opened consistent";
    case Verdict::kAskedThenClean: return "rebuild question, then consistent";
    case Verdict::kDialogAsideThenClean: return "dialog file question, then consistent";
    case Verdict::kRefusedWithHint: return "refused, named in a hint";
    case Verdict::kSilentMismatch: return "OPENED WITH AN INDEX THAT DOES NOT MATCH, NO WARNING";
    case Verdict::kBrokenAfterQuestion: return "STILL BROKEN AFTER THE QUESTION";
    case Verdict::kOtherFailure: return "NOT OPENED, NO QUESTION, NO HINT";
  }
  return "?";
}

using Bytes = std::vector<char>;

Bytes Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

class DamageCorpusTest : public ::testing::TestWithParam<Mode> {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    engine_.SetStopHandler([] {});
    engine_.SetDumpSink([](std::string_view) {});
    work_.emplace("corpus");
    names_ = NamesOf(kName);
    MakeOriginal();
  }
  void TearDown() override {
    if (EngineStarted(engine_)) (void)EngineExit(engine_);
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
    work_.reset();
  }

  void MakeOriginal() {
    ASSERT_EQ(StartEngine(engine_, GetParam()), 0);
    auto fb = OpenDatabase(engine_, GetParam(), kName, [](std::string_view, std::uint8_t) { return true; });
    ASSERT_NE(fb, nullptr);
    ASSERT_EQ(Populate(*fb, kCorpusRecords), 0);
    const DatabaseCheck c = CheckDatabase(*fb->FileLayer());
    ASSERT_EQ(c.problem, "");
    fb.reset();
    ASSERT_EQ(EngineExit(engine_), 0);
    for (const std::string& f : {names_.data, names_.index, names_.dialog})
      if (fs::exists(f)) original_[f] = Read(f);
  }
  // The original files back in place, and nothing else in the test's folder (a save file, a
  // dialog file set aside, a folder of the last copy).
  void Restore() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(fs::current_path(), ignored)) fs::remove_all(entry.path(), ignored);
    for (const auto& [f, b] : original_) Write(f, b);
  }

  // ---- the damages; `copy` picks among the fixed ones, `rng` draws the random ones ----
  void FlipBit(const std::string& file, std::mt19937& rng, std::string& what) {
    Bytes b = Read(file);
    if (b.empty()) return;
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, b.size() - 1)(rng);
    const int bit = std::uniform_int_distribution<int>(0, 7)(rng);
    b[at] = static_cast<char>(b[at] ^ (1 << bit));
    Write(file, b);
    what = "byte " + std::to_string(at) + " bit " + std::to_string(bit);
  }
  std::int32_t Pages() {
    const auto size = Read(names_.index).size();
    return static_cast<std::int32_t>((size + kRow - 1) / kRow) - 1;
  }
  void SwapPages(std::mt19937& rng, std::string& what) {
    const int key = std::uniform_int_distribution<int>(1, 4)(rng);
    const std::int32_t pages = Pages();
    if (pages < 2) return;
    const std::int32_t a = std::uniform_int_distribution<std::int32_t>(1, pages)(rng);
    std::int32_t b = std::uniform_int_distribution<std::int32_t>(1, pages - 1)(rng);
    if (b >= a) ++b;
    Bytes ix = Read(names_.index);
    const auto k = static_cast<std::size_t>(key - 1);
    const auto pa = static_cast<std::ptrdiff_t>(static_cast<std::uint64_t>(a) * kRow + kColumn[k]);
    const auto pb = static_cast<std::ptrdiff_t>(static_cast<std::uint64_t>(b) * kRow + kColumn[k]);
    const auto n = static_cast<std::ptrdiff_t>(kPageSize[k]);
    if (static_cast<std::size_t>(std::max(pa, pb) + n) > ix.size()) ix.resize(static_cast<std::size_t>(std::max(pa, pb) + n), 0);
    std::swap_ranges(ix.begin() + pa, ix.begin() + pa + n, ix.begin() + pb);
    Write(names_.index, ix);
    what = "key " + std::to_string(key) + " pages " + std::to_string(a) + ", " + std::to_string(b);
  }
  void ZeroPage(std::mt19937& rng, std::string& what) {
    const int key = std::uniform_int_distribution<int>(1, 4)(rng);
    const std::int32_t page = std::uniform_int_distribution<std::int32_t>(1, std::max(1, Pages()))(rng);
    Bytes ix = Read(names_.index);
    const auto k = static_cast<std::size_t>(key - 1);
    const auto at = static_cast<std::size_t>(static_cast<std::uint64_t>(page) * kRow + kColumn[k]);
    const auto end = std::min(ix.size(), at + kPageSize[k]);
    if (at < end) std::fill(ix.begin() + static_cast<std::ptrdiff_t>(at), ix.begin() + static_cast<std::ptrdiff_t>(end), 0);
    Write(names_.index, ix);
    what = "key " + std::to_string(key) + " page " + std::to_string(page);
  }
  void ZeroSlots(std::mt19937& rng, std::string& what) {
    Bytes dat = Read(names_.data);
    const std::size_t blocks = (dat.size() + 4095) / 4096;
    const std::size_t block = std::uniform_int_distribution<std::size_t>(0, blocks - 1)(rng);
    const std::size_t end = std::min(dat.size(), (block + 1) * 4096);
    std::fill(dat.begin() + static_cast<std::ptrdiff_t>(block * 4096), dat.begin() + static_cast<std::ptrdiff_t>(end), 0);
    Write(names_.data, dat);
    what = "block " + std::to_string(block);
  }
  void CutFile(const std::string& file, std::mt19937& rng, std::string& what) {
    Bytes b = Read(file);
    if (b.empty()) return;
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, b.size() - 1)(rng);
    b.resize(size);
    Write(file, b);
    what = "to " + std::to_string(size) + " bytes";
  }
  // Random bytes, or records with the journal's tags and random contents.
  void GarbageJournal(std::mt19937& rng, std::string& what) {
    Bytes dia(1, 0);
    std::uniform_int_distribution<int> byte(0, 255);
    const bool structured = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    const int records = std::uniform_int_distribution<int>(1, 6)(rng);
    for (int r = 0; r < records; ++r) {
      const bool header = !structured || std::uniform_int_distribution<int>(0, 1)(rng) == 1;
      std::uint16_t tag = header ? kHeaderTag : static_cast<std::uint16_t>(std::uniform_int_distribution<int>(1, 62)(rng));
      if (!structured) tag = static_cast<std::uint16_t>(byte(rng) | byte(rng) << 8);
      const std::size_t length = header ? kHeaderRecordSize : static_cast<std::size_t>(tag) * (5 + 9) + 14;
      const std::size_t at = dia.size();
      dia.resize(at + std::min<std::size_t>(length, 2000));
      for (std::size_t i = at; i < dia.size(); ++i) dia[i] = static_cast<char>(byte(rng));
      dia[at] = static_cast<char>(tag & 0xFF);
      dia[at + 1] = static_cast<char>(tag >> 8);
      if (structured) {
        // A key number the fileblock has, so that the record's contents are what is judged.
        dia[at + 2] = static_cast<char>(std::uniform_int_distribution<int>(header ? 0 : 1, 4)(rng));
        dia[at + 3] = 0;
      }
    }
    Write(names_.dialog, dia);
    what = std::string(structured ? "structured, " : "random, ") + std::to_string(records) + " records";
  }
  void Folder(int copy, std::string& what) {
    const std::string files[] = {names_.data, names_.index, names_.dialog};
    const std::string& f = files[static_cast<std::size_t>(copy % 3)];
    fs::remove(f);
    fs::create_directory(f);
    what = f;
  }

  void Damage(Kind kind, int copy, std::mt19937& rng, std::string& what) {
    switch (kind) {
      case Kind::kDataBitFlip: FlipBit(names_.data, rng, what); break;
      case Kind::kIndexBitFlip: FlipBit(names_.index, rng, what); break;
      case Kind::kDialogBitFlip: FlipBit(names_.dialog, rng, what); break;
      case Kind::kSwappedPages: SwapPages(rng, what); break;
      case Kind::kZeroedPage: ZeroPage(rng, what); break;
      case Kind::kZeroedSlots: ZeroSlots(rng, what); break;
      case Kind::kCutData: CutFile(names_.data, rng, what); break;
      case Kind::kCutIndex: CutFile(names_.index, rng, what); break;
      case Kind::kCutDialog: CutFile(names_.dialog, rng, what); break;
      case Kind::kGarbageJournal: GarbageJournal(rng, what); break;
      case Kind::kFolder: Folder(copy, what); break;
    }
  }

  // The planner's open of the copy: Ja to the rebuild and to setting the dialog file aside.
  Verdict Judge(Kind kind, std::string& why) {
    Inspection in;
    if (const int v = StartEngine(engine_, GetParam()); v != 0) {
      why = "engine start " + std::to_string(v);
      return Verdict::kOtherFailure;
    }
    // As the planner answers: no question mends a folder in a file's place, so none is taken up.
    const bool folder = kind == Kind::kFolder;
    auto fb = OpenDatabase(engine_, GetParam(), kName, [&](std::string_view, std::uint8_t type) {
      in.asked.push_back(type);
      return !folder && (type == question::kIndexDefective || type == question::kDialogDefective);
    });
    in.opened = fb != nullptr && fb->UsedRecs() >= 0;
    if (in.opened) in.check = CheckDatabase(*fb->FileLayer());
    const ErrorEntry* e = engine_.ErrorList().Highest();
    const ErrorNumber number = e != nullptr ? e->number : ErrorNumber{0};
    fb.reset();
    (void)EngineExit(engine_);  // what was found stands
    if (in.opened && in.check.problem.empty()) {
      if (in.asked.empty()) return Verdict::kClean;
      const bool dialog = std::find(in.asked.begin(), in.asked.end(), question::kDialogDefective) != in.asked.end();
      return dialog ? Verdict::kDialogAsideThenClean : Verdict::kAskedThenClean;
    }
    if (in.opened) {
      why = in.check.problem;
      return in.asked.empty() ? Verdict::kSilentMismatch : Verdict::kBrokenAfterQuestion;
    }
    why = "error " + std::to_string(number) + (in.asked.empty() ? "" : ", asked " + Questions(in.asked));
    // What the program names in its hints: a data file without a slot, a folder in a file's place.
    if (number == err::kShortRead || kind == Kind::kFolder) return Verdict::kRefusedWithHint;
    return Verdict::kOtherFailure;
  }

  // The folder taken away and the file put back: the database opens as it was made, nothing of
  // it set aside or made anew by the refused opening.
  std::string WholeAgain(const std::string& folder) {
    fs::remove_all(folder);
    if (const auto it = original_.find(folder); it != original_.end()) Write(folder, it->second);
    if (fs::exists(names_.save)) return "the data file was set aside";
    std::string why;
    const Verdict v = Judge(Kind::kDataBitFlip, why);
    return v == Verdict::kClean ? std::string() : std::string(NameOf(v)) + " " + why;
  }

  isam::testing::StillClock clock_;
  isam::testing::TopRandom random_;
  std::optional<termello::testing::TestDirectory> work_;
  FileNames names_;
  std::map<std::string, Bytes> original_;
};

TEST_P(DamageCorpusTest, EveryCopyOpensConsistentOrIsAskedOrRefusedWithAHint) {
  const int copies = CopiesPerKind();
  std::map<Kind, std::map<Verdict, int>> counts;
  std::vector<std::string> faults;
  for (Kind kind : kKinds) {
    const int n = kind == Kind::kFolder ? 3 : copies;
    for (int copy = 0; copy < n; ++copy) {
      std::mt19937 rng(static_cast<std::uint32_t>(static_cast<int>(kind) * 100003 + copy));
      Restore();
      std::string what;
      Damage(kind, copy, rng, what);
      std::string why;
      const Verdict v = Judge(kind, why);
      ++counts[kind][v];
      if (v == Verdict::kSilentMismatch || v == Verdict::kBrokenAfterQuestion || v == Verdict::kOtherFailure)
        faults.push_back(std::string(NameOf(kind)) + " (" + what + "): " + NameOf(v) + ": " + why);
      if (kind == Kind::kFolder) {
        if (const std::string broken = WholeAgain(what); !broken.empty())
          faults.push_back(std::string(NameOf(kind)) + " (" + what + ") taken away: " + broken);
      }
    }
  }
  Restore();
  std::ostringstream report;
  report << "[damage corpus] " << GetParam().Name() << ", " << kCorpusRecords << " records\n";
  for (const auto& [kind, verdicts] : counts) {
    report << "  " << NameOf(kind) << ":";
    for (const auto& [v, c] : verdicts) report << " " << c << " " << NameOf(v) << ";";
    report << "\n";
  }
  std::cout << report.str();
  std::string list;
  for (std::size_t i = 0; i < faults.size() && i < 12; ++i) list += "\n  " + faults[i];
  EXPECT_TRUE(faults.empty()) << faults.size() << " copies:" << list;
}

INSTANTIATE_TEST_SUITE_P(Modes, DamageCorpusTest, ::testing::ValuesIn(Modes()),
                         [](const auto& info) {
                           return std::string(info.param.saveModus ? "SaveModus" : "Plain") +
                                  (info.param.novell ? "_N" : "_O");
                         });

}  // namespace
}  // namespace termello::isam::crash
