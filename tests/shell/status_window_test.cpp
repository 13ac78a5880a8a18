// The status window on the headless screen with the real engine on planner files in memory:
// where frame, headers, texts, prompts and fields stand; one fileblock with the lines below it
// marked; ten fileblocks on one page and eleven on two, a page left by Esc or the right mouse
// button; the help topics; disk figures that cannot be read; a window that cannot be built.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "isam/fileblock.hpp"
#include "isam/object_errors.hpp"
#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"
#include "shell/help_window.hpp"
#include "shell/status_window.hpp"
#include "shell/status_window_record.hpp"
#include "shell_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::ShellFixture;
using testing::Snapshot;

constexpr int kBase = 32;  // the record browser's base

// 500107862016 bytes is a disk sold as 500 GB: 476940 MiB and a little.
constexpr platform::DiskBytes kDisk{500107862016ULL, 123456789ULL};

std::optional<platform::DiskBytes> FixedDisk() { return kDisk; }
std::optional<platform::DiskBytes> NoDisk() { return std::nullopt; }

// Window-relative (x, y) on the screen: the inside starts at column 2 and line (rows - 14) div 2.
struct At {
  int rows = 25;
  int X(int x) const { return StatusWindowRect(rows).x1 + x - 1; }
  int Y(int y) const { return StatusWindowRect(rows).y1 + y - 1; }
};

// An entry line as window columns 2 to 74: the name in 25 columns from 2, used records from 28,
// free records from 39, the record length from 51, the flags at 62, 68 and 74.
std::string EntryLine(std::string name, const std::string& used, const std::string& free,
                      const std::string& length, char save, char varRec, char net) {
  std::string line(73, ' ');
  auto put = [&line](int column, const std::string& text) { line.replace(column - 2, text.size(), text); };
  name.resize(25, ' ');
  put(2, name);
  put(28, used);
  put(39, free);
  put(51, length);
  put(62, std::string(1, save));
  put(68, std::string(1, varRec));
  put(74, std::string(1, net));
  return line;
}

platform::InputEvent RightButtonDown(int x, int y) {
  platform::InputEvent ev;
  ev.kind = platform::EventKind::kMouseDown;
  ev.x = x;
  ev.y = y;
  ev.button = platform::mouse::kRight;
  return ev;
}

// Screen lines from..to as text.
std::string Lines(const Snapshot& s, int from, int to) {
  std::string out;
  for (int y = from; y <= to; ++y) out += s.Line(y) + "\n";
  return out;
}

class StatusWindowTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    EXPECT_EQ(files_.WriteFile("Termello.hlp", "TERMELLO-HILFE 1\n"
                                               "@@ 32 Status\nThema zweiunddreissig.\n"
                                               "@@ 99 Allgemeine Hilfe\nThema neunundneunzig.\n"),
              0);
    engine_.SetStopHandler([this] { ++stops_; });
    engine_.SetDumpSink([](std::string_view) {});
    ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  }
  void TearDown() override {
    blocks_.clear();
    EXPECT_EQ(isam::EngineExit(engine_), 0);
    EXPECT_EQ(stops_, 0);
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
    ShellFixture::TearDown();
  }

  // A planner database as the shell opens it (Net requested), its files made.
  isam::Fileblock& Open(const std::string& name, bool saveModus = false) {
    isam::FileblockSetup setup = records::TerminFileSetup(name, name, session.records.names);
    setup.net = true;
    setup.saveModus = saveModus;
    auto fb = std::make_unique<isam::Fileblock>(engine_, std::move(setup));
    EXPECT_EQ(records::DefineTerminKeys(*fb), 0);
    EXPECT_EQ(fb->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), 0);
    EXPECT_GE(fb->FileLen(), 1) << name;
    blocks_.push_back(std::move(fb));
    return *blocks_.back();
  }
  // Three records, of which the second is deleted again: 2 used, 1 free.
  static void TwoUsedOneFree(isam::Fileblock& fb) {
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(fb.ClearRecord(), 0);
      ASSERT_EQ(fb.AddRecord(), 0);
    }
    ASSERT_EQ(fb.ReadRecord(2), 0);
    ASSERT_EQ(fb.DeleteRecord(0), 0);
  }

  // The window's inside line y from window column 2 on, 73 columns.
  static std::string EntryText(const Snapshot& s, int y) {
    const At at;
    return s.Text(at.X(2), at.Y(y), 73);
  }

  std::vector<std::unique_ptr<isam::Fileblock>> blocks_;
  int stops_ = 0;
};

TEST_F(StatusWindowTest, OneFileblockShowsItsLineAndMarksTheRest) {
  isam::Fileblock& fb = Open("klasse", true);
  TwoUsedOneFree(fb);
  Term().Key(key::kEsc);
  ASSERT_EQ(StatusWindow(session, kBase, FixedDisk), toolkit::status::kOk);
  const Snapshot& s = Shot(0);
  const At at;
  // Double frame one cell around columns 2..79, lines 5..20.
  EXPECT_EQ(s.At(1, 4).ch, 0xC9) << s.Dump();
  EXPECT_EQ(s.At(80, 4).ch, 0xBB);
  EXPECT_EQ(s.At(1, 21).ch, 0xC8);
  EXPECT_EQ(s.At(80, 21).ch, 0xBC);
  EXPECT_EQ(s.At(1, 12).ch, 0xBA);
  EXPECT_NE(s.Line(4).find(" S T A T U S "), std::string::npos) << s.Dump();
  EXPECT_NE(s.Line(21).find(" <ESC> oder rechte Maustaste; <F1> Hilfe "), std::string::npos) << s.Dump();
  // Texts, prompts and the figures below them.
  EXPECT_EQ(s.Text(at.X(4), at.Y(1), 16), "Plattenkapazität") << s.Dump();
  EXPECT_EQ(s.Text(at.X(26), at.Y(1), 4), "Heap");
  EXPECT_EQ(s.Text(at.X(35), at.Y(1), 10), "Pagebuffer");
  const struct {
    int column;
    std::string prompt, value;
  } figures[] = {
      {4, "Gesamt", "476940 MB"},
      {15, "Frei", "123456789"},
      {43, "EMS", "0     "},
      {50, "Netzwerk", "NoNet          "},
  };
  for (const auto& f : figures) {
    EXPECT_EQ(s.Text(at.X(f.column), at.Y(2), static_cast<int>(f.prompt.size())), f.prompt) << s.Dump();
    EXPECT_EQ(s.Text(at.X(f.column), at.Y(3), static_cast<int>(f.value.size())), f.value) << f.prompt;
  }
  EXPECT_EQ(s.Text(at.X(26), at.Y(2), 4), "Free");
  EXPECT_EQ(s.Text(at.X(35), at.Y(2), 4), "Heap");
  const std::string buffers = std::to_string(isam::EnginePageBuffers(engine_));
  EXPECT_EQ(s.Text(at.X(35), at.Y(3), 6), buffers + std::string(6 - buffers.size(), ' '));
  // The horizontal line over the whole width, and the column header.
  for (int x = 1; x <= 78; ++x) EXPECT_EQ(s.At(at.X(x), at.Y(4)).ch, 0xC4) << x;
  EXPECT_EQ(s.Text(at.X(1), at.Y(5), 75),
            " Datei                     #Sätze     frei     Bytes/Satz   Save Varrec Net");
  // The one fileblock, then nine lines of marked fields: blank in the protected colour.
  EXPECT_EQ(EntryText(s, 6), EntryLine("KLASSE", "2", "1", "238", 'J', 'N', 'J')) << s.Dump();
  for (int y = 7; y <= 15; ++y) {
    EXPECT_EQ(EntryText(s, y), std::string(73, ' ')) << y << "\n" << s.Dump();
    EXPECT_EQ(s.At(at.X(2), at.Y(y)).attr, s.At(at.X(2), at.Y(6)).attr) << y;
  }
}

TEST_F(StatusWindowTest, TenFileblocksAPageAndOnePagePerEscOrRightButton) {
  struct Case {
    int fileblocks;
    bool rightButtonFirst;
    int pages;
    int linesOnLastPage;
  } cases[] = {
      {10, false, 1, 10},  // exactly full: no second page
      {11, false, 2, 1},
      {11, true, 2, 1},
      {21, false, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fileblocks << " fileblocks, right button " << c.rightButtonFirst);
    blocks_.clear();
    Term().snapshots.clear();
    std::vector<std::string> names;
    for (int i = 1; i <= c.fileblocks; ++i) {
      names.push_back((i < 10 ? "FB0" : "FB") + std::to_string(i));
      Open(names.back());
    }
    const At at;
    if (c.rightButtonFirst) Term().Event(RightButtonDown(at.X(40), at.Y(8)));
    else Term().Key(key::kEsc);
    for (int p = 1; p < c.pages; ++p) Term().Key(key::kEsc);
    ASSERT_EQ(StatusWindow(session, kBase, FixedDisk), toolkit::status::kOk);
    EXPECT_TRUE(Term().ScriptDone()) << "the window ended before its last page";
    ASSERT_EQ(Term().snapshots.size(), static_cast<std::size_t>(c.pages));
    for (int p = 0; p < c.pages; ++p) {
      const Snapshot& s = Term().snapshots[static_cast<std::size_t>(p)];
      const int lines = p + 1 < c.pages ? 10 : c.linesOnLastPage;
      for (int l = 0; l < 10; ++l) {
        const std::string text = EntryText(s, 6 + l);
        if (l < lines)
          EXPECT_EQ(text, EntryLine(names[static_cast<std::size_t>(p * 10 + l)], "0", "0", "238", 'N', 'N', 'J'))
              << "page " << p + 1 << "\n" << s.Dump();
        else
          EXPECT_EQ(text, std::string(73, ' ')) << "page " << p + 1 << "\n" << s.Dump();
      }
      // The figures at the top are there on every page.
      EXPECT_EQ(s.Text(at.X(4), at.Y(3), 9), "476940 MB") << s.Dump();
    }
    // The window is gone afterwards.
    EXPECT_EQ(Line(4).find("S T A T U S"), std::string::npos) << Dump();
  }
}

TEST_F(StatusWindowTest, HelpBaseDecidesTheBottomHeaderAndTheTopicOfF1) {
  Open("klasse");
  const struct {
    int base;
    const char* header;
    const char* helpText;
  } cases[] = {
      {kBase, " <ESC> oder rechte Maustaste; <F1> Hilfe ", "Thema zweiunddreissig."},
      {0, " <ESC> oder rechte Maustaste ", "Thema neunundneunzig."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    Term().snapshots.clear();
    Term().Key(key::kF1).Key(key::kEsc).Key(key::kEsc);
    ASSERT_EQ(StatusWindow(session, c.base, FixedDisk), toolkit::status::kOk);
    const Snapshot& page = Shot(0);
    const std::string bottom = page.Line(21);
    EXPECT_NE(bottom.find(c.header), std::string::npos) << page.Dump();
    if (c.base == 0) {
      EXPECT_EQ(bottom.find("<F1> Hilfe"), std::string::npos) << page.Dump();
    }
    const Snapshot& help = Shot(1);
    EXPECT_NE(help.Dump().find(c.helpText), std::string::npos) << help.Dump();
    // Back from the help the page is shown again as it was.
    EXPECT_EQ(Lines(Shot(2), 4, 21), Lines(page, 4, 21));
  }
}

TEST_F(StatusWindowTest, UnreadableDiskMarksBothDiskFields) {
  Open("klasse");
  StatusRecord r;
  EXPECT_EQ(FillStatusRecord(session, r, nullptr, NoDisk), nullptr);
  EXPECT_EQ(r.totalDiskBytes, -1);
  EXPECT_EQ(r.freeDiskBytes, -1);
  EXPECT_FALSE(r.diskKnown);

  Term().Key(key::kEsc);
  ASSERT_EQ(StatusWindow(session, kBase, NoDisk), toolkit::status::kOk);
  const Snapshot& s = Shot(0);
  const At at;
  // The prompts stay; the two fields are blank (not "-1"); the heap figure beside them is shown.
  EXPECT_EQ(s.Text(at.X(4), at.Y(2), 6), "Gesamt") << s.Dump();
  EXPECT_EQ(s.Text(at.X(15), at.Y(2), 4), "Frei");
  EXPECT_EQ(s.Text(at.X(4), at.Y(3), 20), std::string(20, ' ')) << s.Dump();
  EXPECT_NE(s.Text(at.X(26), at.Y(3), 1), " ") << s.Dump();
}

TEST_F(StatusWindowTest, RecordTakesItsFiguresFromEngineAndHeap) {
  isam::Fileblock& first = Open("erste", true);
  TwoUsedOneFree(first);
  Open("zweite");
  StatusRecord r;
  EXPECT_EQ(FillStatusRecord(session, r, nullptr, FixedDisk), nullptr);
  EXPECT_TRUE(r.diskKnown);
  EXPECT_EQ(r.totalDiskBytes, 500107862016LL);
  EXPECT_EQ(r.freeDiskBytes, 123456789);
  EXPECT_EQ(r.freeHeap, static_cast<std::int64_t>(platform::Heap().LargestFree()));
  EXPECT_EQ(r.networkName.view(), "NoNet");
  // The engine took about 500000 bytes of frames of 2461 bytes each.
  EXPECT_NEAR(r.heapBuffers, 500000 / 2461, 2);
  EXPECT_EQ(r.emsBuffers, 0);
  EXPECT_EQ(r.entries[0].name.view(), "ERSTE");
  EXPECT_EQ(r.entries[0].usedRecords, 2);
  EXPECT_EQ(r.entries[0].freeRecords, 1);
  EXPECT_EQ(r.entries[0].save, 1);
  EXPECT_EQ(r.entries[1].name.view(), "ZWEITE");
  EXPECT_EQ(r.entries[1].save, 0);
  EXPECT_EQ(r.entries[1].recordLength, 238);
  EXPECT_TRUE(r.entries[1].shown);
  EXPECT_FALSE(r.entries[2].shown);
  EXPECT_EQ(r.entries[2].usedRecords, 0);  // cleared: nothing of an earlier page is left

  // A later page starts where the earlier one stopped.
  EXPECT_EQ(FillStatusRecord(session, r, blocks_[1].get(), FixedDisk), nullptr);
  EXPECT_EQ(r.entries[0].name.view(), "ZWEITE");
  EXPECT_FALSE(r.entries[1].shown);
}

TEST(StatusWindowRect, CentredOnEveryLineMode) {
  const struct {
    int rows, top, bottom;
  } cases[] = {{25, 5, 20}, {28, 7, 21}, {30, 8, 22}, {50, 18, 32}};
  for (const auto& c : cases) {
    EXPECT_EQ(StatusWindowRect(c.rows), (toolkit::Rect{2, c.top, 79, c.bottom})) << c.rows;
  }
}

TEST(NetworkName, OfEachEngineMode) {
  EXPECT_STREQ(NetworkName(0), "NoNet");
  EXPECT_STREQ(NetworkName(1), "Novell");
  EXPECT_STREQ(NetworkName(2), "MsNet");
  EXPECT_STREQ(NetworkName(3), "");
}

TEST_F(StatusWindowTest, WindowThatCannotBeBuiltGivesItsStatusAndShowsNothing) {
  Open("klasse");
  HelpScope help(session);  // set up outside, so that only the window itself lacks memory
  const std::string before = Dump();
  platform::HeapReservation all(platform::Heap().Free());
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(StatusWindow(session, kBase, FixedDisk), toolkit::status::kInsufficientMemory);
  EXPECT_EQ(Dump(), before);
  EXPECT_TRUE(Term().snapshots.empty());  // it never waited for a key
}

}  // namespace
}  // namespace termello::shell
