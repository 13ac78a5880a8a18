// Termello.loc: the bytes written after the names screen and at the end, the display settings a
// read applies (colour byte, line modes on small and tall terminals), files that are refused
// whole, and writes that fail.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "platform/bios_keys.hpp"
#include "support/faulty_file_system.hpp"
#include "records/names_tables.hpp"
#include "shell/display_settings.hpp"
#include "shell/names_file.hpp"
#include "power_cuts.hpp"
#include "shell_fixture.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::ShellFixture;

// Part of the hint's text as a screen dump gives it. Failed reads and failed writes are both
// recognised by it.
constexpr const char* kHint = "Datei: Termello.loc konnte NICHT geöffnet werden !";

// Names and display settings are set to known values before each test and put back after it, so a
// table or mode one test changes cannot leak into the next.
class NamesFileTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    session.records.names = records::BuiltInNames();
    session.display = DisplaySettings{};
  }
  void TearDown() override {
    session.records.names = records::BuiltInNames();
    session.display = DisplaySettings{};
    ShellFixture::TearDown();
  }
  // A names file as this program writes it, with the two display bytes given.
  static std::string Image(std::uint8_t colour, std::uint8_t mode,
                           const records::NamesTables& names = records::BuiltInNames()) {
    // Encoding uses the program's own encoder, so a comparison with an Image shows that bytes
    // survive a round trip but cannot catch a wrong layout. The literal offsets in
    // WritesTheBuiltInTablesAtTheirOffsets do that.
    const auto bytes = records::EncodeNamesFile({colour, mode}, names);
    return std::string(bytes.begin(), bytes.end());
  }
  std::string Stored() { return files_.ReadFile("Termello.loc").value_or("<none>"); }
  // Looks through all snapshots, not just the last, because the hint has been closed again by the
  // time a test asks.
  bool SawHint() {
    for (const auto& s : Term().snapshots)
      if (s.Dump().find(kHint) != std::string::npos) return true;
    return false;
  }
};

// The entry of a name block at its offset: length byte, then the characters.
std::string Entry(const std::string& file, std::size_t block, std::size_t i) {
  // Two display bytes come first, then blocks of 21 entries with 21 bytes each, 441 in all.
  // Teacher 3 is block 1, entry 3: 2 + 441 + 63 = 506.
  const std::size_t off = 2 + block * 441 + i * 21;
  // The cast matters where char is signed: a length byte above 127 would turn negative and then
  // into a huge count, and substr would return the rest of the file.
  return file.substr(off + 1, static_cast<unsigned char>(file[off]));
}

TEST_F(NamesFileTest, WritesTheBuiltInTablesAtTheirOffsets) {
  // A fixed choice makes byte 0 independent of the terminal the fixture installs.
  SetColourDisplay(session, toolkit::kColourOn);
  ASSERT_TRUE(WriteNamesFile(session));
  const std::string f = Stored();
  ASSERT_EQ(f.size(), 905u);
  EXPECT_EQ(f[0], 1);
  EXPECT_EQ(f[1], 0);
  EXPECT_EQ(f.substr(2, 21), std::string("\x01?") + std::string(19, '\0'));
  // The literal is split after \x07 because a hex escape swallows all hex digits that follow, and
  // "De" would be two of them.
  EXPECT_EQ(f.substr(23, 21), std::string("\x07" "Deutsch") + std::string(13, '\0'));
  EXPECT_EQ(Entry(f, 0, 8), "Gemeinschaftskunde");
  EXPECT_EQ(Entry(f, 0, 20), "Frei6");
  EXPECT_EQ(f.substr(443, 2), "\x01?");
  EXPECT_EQ(Entry(f, 1, 1), "Lehrer1");
  EXPECT_EQ(Entry(f, 1, 20), "Lehrer20");
  // The colour table starts at 2 + 2 * 441 = 884 and its 21 bytes end the file at 905. The
  // explicit length 8 is needed because the literal begins with a zero byte and would otherwise
  // give an empty string.
  EXPECT_EQ(f.substr(884), std::string("\0\1\2\3\4\5\6\7", 8) + std::string(13, '\0'));
}

TEST_F(NamesFileTest, ColourByteStoresWhatTheDisplayShows) {
  // An automatic choice is stored as what it resolved to: a first start on a colour terminal
  // must not turn into monochrome from the second start on.
  struct C { std::uint8_t choice; bool terminalColours; char byte; } cases[] = {
      {toolkit::kColourAutomatic, true, 1},
      {toolkit::kColourAutomatic, false, 0},
      {toolkit::kColourOn, false, 1},
      {toolkit::kColourMono, true, 0},
  };
  for (const auto& c : cases) {
    Install(25, c.terminalColours);
    SetColourDisplay(session, c.choice);
    ASSERT_TRUE(WriteNamesFile(session));
    EXPECT_EQ(Stored()[0], c.byte) << int(c.choice) << " " << c.terminalColours;
  }
}

TEST_F(NamesFileTest, FirstStartOnAColourTerminalKeepsColourAtTheSecond) {
  Install(25, true);
  SetColourDisplay(session, toolkit::kColourAutomatic);
  Term().Key(key::kEsc);  // the missing file's hint
  EXPECT_FALSE(ReadNamesFile(session, true));
  ASSERT_TRUE(WriteNamesFile(session));
  // Forgets the first start's settings, so the colour found below can only come from the file.
  session.display = DisplaySettings{};
  ASSERT_TRUE(ReadNamesFile(session, true));
  EXPECT_EQ(session.display.ColourDisplay, toolkit::kColourOn);
  EXPECT_TRUE(toolkit::IsColourDisplay());
}

TEST_F(NamesFileTest, ReadTurnsTheColourByteIntoAFixedChoice) {
  struct C { std::uint8_t byte; std::uint8_t choice; bool colour; } cases[] = {
      {0, toolkit::kColourMono, false},  // monochrome even on a colour terminal
      {1, toolkit::kColourOn, true},
      {7, toolkit::kColourOn, true},
  };
  for (const auto& c : cases) {
    Install(25, true);
    // Starting from automatic shows that the read itself sets the fixed choice. The byte 7 stands
    // for nonzero values other than 1.
    SetColourDisplay(session, toolkit::kColourAutomatic);
    EXPECT_EQ(files_.WriteFile("Termello.loc", Image(c.byte, 0)), 0);
    ASSERT_TRUE(ReadNamesFile(session, true));
    EXPECT_EQ(session.display.ColourDisplay, c.choice) << int(c.byte);
    EXPECT_EQ(toolkit::IsColourDisplay(), c.colour) << int(c.byte);
  }
}

TEST_F(NamesFileTest, StoredLineModeOnSmallAndTallTerminals) {
  struct C { std::uint8_t stored; int terminalRows; int lines; std::uint8_t mode; } cases[] = {
      {0, 50, 25, 0},
      {1, 50, 28, 1},
      {2, 50, 30, 2},
      {4, 50, 50, 4},
      {4, 25, 25, 4},  // too few rows: the number is kept, the screen keeps its lines
      {2, 28, 25, 2},
      {3, 30, 30, 2},  // the 30-line variant is taken as 30 lines
      {9, 50, 25, 9},  // unknown: nothing switches, the number is written back as read
  };
  for (const auto& c : cases) {
    Install(c.terminalRows, true);
    // Without this reset a mode left by the case before could pass for one that was read.
    session.display = DisplaySettings{};
    EXPECT_EQ(files_.WriteFile("Termello.loc", Image(1, c.stored)), 0);
    ASSERT_TRUE(ReadNamesFile(session, true));
    EXPECT_EQ(toolkit::TheScreen().Rows(), c.lines) << int(c.stored) << " on " << c.terminalRows;
    EXPECT_EQ(session.display.ScreenMode, c.mode) << int(c.stored) << " on " << c.terminalRows;
  }
}

TEST_F(NamesFileTest, FileIsWrittenBackAsItWasRead) {
  // Mode 4 on a 25-row terminal, and bytes behind the names that are not zero.
  records::NamesTables names = records::BuiltInNames();
  names.fach[3].raw.fill('x');
  // Must follow the fill, which also overwrites the length byte. The entry is then 5, the name
  // "xxxxx" and 15 more x bytes that are not part of the name.
  names.fach[3].raw[0] = 5;
  // The last byte of the last teacher entry, at 863 + 20 = 883, directly before the colour table.
  names.lehrer[20].raw[20] = 0xFF;
  names.farben[9] = 6;
  const std::string image = Image(1, 4, names);
  EXPECT_EQ(files_.WriteFile("Termello.loc", image), 0);
  ASSERT_TRUE(ReadNamesFile(session, true));
  EXPECT_EQ(toolkit::TheScreen().Rows(), 25);
  EXPECT_EQ(records::FachName(session.records.names, 3), "xxxxx");
  // A write whose bytes already stand in the file is skipped, so the comparison below rests on the
  // tables: a byte lost in reading would make the data differ and be written.
  ASSERT_TRUE(WriteNamesFile(session));
  EXPECT_EQ(Stored(), image);
}

TEST_F(NamesFileTest, InfoModeTakesTheNamesButKeepsTheScreen) {
  Install(50, true);
  records::NamesTables names = records::BuiltInNames();
  names.fach[1].assign("Latein");
  // Colour 0 and mode 4 both differ from what this terminal shows, so applying either would be
  // seen as monochrome or as 50 lines.
  EXPECT_EQ(files_.WriteFile("Termello.loc", Image(0, 4, names)), 0);
  ASSERT_TRUE(ReadNamesFile(session, false));
  EXPECT_EQ(records::FachName(session.records.names, 1), "Latein");
  EXPECT_EQ(toolkit::TheScreen().Rows(), 25);
  EXPECT_TRUE(toolkit::IsColourDisplay());
}

TEST_F(NamesFileTest, FilesThatAreNotTakenOverLeaveTheBuiltInsAndShowTheHint) {
  std::string longName = Image(1, 4);
  // An entry has room for 20 characters behind its length byte, so 21 is the smallest length that
  // cannot be right.
  longName[2 + 5 * 21] = 21;  // FachNamen[5] claims 21 characters
  std::string longTeacher = Image(1, 4);
  longTeacher[443 + 20 * 21] = static_cast<char>(0xFF);
  const std::string shortFile = Image(1, 4).substr(0, 904);
  // A null pointer means that no file is written. The "empty" case gets its pointer below, to a
  // string of no bytes.
  struct C { const char* what; const std::string* bytes; } cases[] = {
      {"missing", nullptr}, {"904 bytes", &shortFile}, {"empty", nullptr},
      {"subject length 21", &longName}, {"teacher length 255", &longTeacher},
  };
  const std::string empty;
  cases[2].bytes = &empty;
  for (const auto& c : cases) {
    Install(50, true);
    SetColourDisplay(session, toolkit::kColourAutomatic);
    // The stored files outlive Install, so the previous case's file has to go before the "missing"
    // state or a new one is set up.
    files_.Remove("Termello.loc");
    if (c.bytes) {
      EXPECT_EQ(files_.WriteFile("Termello.loc", *c.bytes), 0);
    }
    // A name that is not built in tells tables left untouched from tables reset to the built-ins.
    session.records.names.fach[5].assign("vorher");
    Term().Key(key::kEsc);
    EXPECT_FALSE(ReadNamesFile(session, true)) << c.what;
    EXPECT_TRUE(SawHint()) << c.what;
    EXPECT_TRUE(Term().ScriptDone()) << c.what;
    EXPECT_EQ(records::FachName(session.records.names, 5), "vorher") << c.what;
    EXPECT_EQ(session.display.ColourDisplay, toolkit::kColourAutomatic) << c.what;
    EXPECT_EQ(session.display.ScreenMode, 0) << c.what;
    EXPECT_EQ(toolkit::TheScreen().Rows(), 25) << c.what;
  }
}

TEST_F(NamesFileTest, ALongerFileIsReadUpTo905Bytes) {
  records::NamesTables names = records::BuiltInNames();
  names.lehrer[2].assign("Frau Meier");
  EXPECT_EQ(files_.WriteFile("Termello.loc", Image(1, 0, names) + "Rest"), 0);
  ASSERT_TRUE(ReadNamesFile(session, true));
  EXPECT_EQ(records::LehrerName(session.records.names, 2), "Frau Meier");
}

TEST_F(NamesFileTest, WriteThatCannotCreateShowsTheHint) {
  // A folder of the same name stands in the way, so the file cannot be created.
  ASSERT_EQ(files_.MakeDirectory("Termello.loc"), platform::dos::kOk);
  Term().Key(key::kEsc);
  EXPECT_FALSE(WriteNamesFile(session));
  EXPECT_TRUE(SawHint());
}

TEST_F(NamesFileTest, AWriteOrCommitThatFailsShowsTheHintAndKeepsTheOldFile) {
  const std::string old = Image(1, 2);
  ASSERT_EQ(files_.WriteFile("Termello.loc", old), 0);
  // Makes the new bytes differ from the stored ones; an unchanged file is not written, and the
  // faults would never be met.
  session.records.names.fach[1].assign("Latein");
  const std::function<void(platform::FaultyFileSystem&)> faults[] = {
      [](auto& f) { f.FailWrite(1, platform::dos::kWriteFault); },
      [](auto& f) { f.CutWrite(1, 100); },
      [](auto& f) { f.FailSync(1, platform::dos::kWriteFault); },
      [](auto& f) { f.FailClose(1, platform::dos::kWriteFault); },
  };
  for (std::size_t i = 0; i < std::size(faults); ++i) {
    SCOPED_TRACE(i);
    Install(25, true);
    // A new wrapper for each case, so that the fault set for the first operation counts from this
    // write.
    platform::FaultyFileSystem faulty(files_);
    platform::SetFiles(&faulty);
    faults[i](faulty);
    Term().Key(key::kEsc);
    EXPECT_FALSE(WriteNamesFile(session));
    EXPECT_TRUE(SawHint());
    // Must come before the end of the loop body, where the wrapper is destroyed and the global
    // pointer would dangle.
    platform::SetFiles(&files_);
    EXPECT_EQ(Stored(), old);
    EXPECT_EQ(files_.List("").value.size(), 2u);  // Termello.loc and the help file: nothing left
  }
}

TEST_F(NamesFileTest, AKillOrAPowerCutWhileWritingLeavesTheOldNamesOrTheNewOnes) {
  const std::string old = Image(1, 0);
  session.records.names.fach[1].assign("Latein");
  // Colour 1 and mode 0 have to match the session's display settings, since the result is compared
  // byte for byte.
  const std::string changed = Image(1, 0, session.records.names);
  for (const auto sweep : {testing::KillAtEveryChange, testing::CutThePowerAtEveryWrite}) {
    // The first function puts the old file back, the second does the write that is cut, and the
    // third checks what is left. Only a complete old or new image passes.
    const int cuts = sweep(
        files_, [&] { ASSERT_EQ(files_.WriteFile("Termello.loc", old), 0); },
        [&] {
          Term().Key(key::kEsc);  // for the hint a cut may bring
          (void)WriteNamesFile(session);  // what it reports at the cut is not the point
        },
        [&] {
          const std::string after = Stored();
          EXPECT_TRUE(after == old || after == changed) << after.size() << " bytes";
        });
    EXPECT_GE(cuts, 2);
    // Past the last cut, the new names stand.
    EXPECT_EQ(Stored(), changed);
  }
}

TEST_F(NamesFileTest, NamesThatDidNotChangeAreNotWrittenAgain) {
  ASSERT_EQ(files_.WriteFile("Termello.loc", Image(1, 0)), 0);
  ASSERT_TRUE(ReadNamesFile(session, false));
  // The read above leaves the display alone, so the choice is fixed here to match the stored
  // colour byte 1; a different byte would count as a change.
  SetColourDisplay(session, toolkit::kColourOn);
  platform::FaultyFileSystem faulty(files_);
  platform::SetFiles(&faulty);
  const std::uint64_t writes = faulty.Writes();
  EXPECT_TRUE(WriteNamesFile(session));
  EXPECT_EQ(faulty.Writes(), writes);
  // The counterpart: one changed name must raise the counter, which also shows that the counter
  // notices writes at all.
  session.records.names.lehrer[3].assign("Herr Huber");
  EXPECT_TRUE(WriteNamesFile(session));
  EXPECT_GT(faulty.Writes(), writes);
  platform::SetFiles(&files_);
  EXPECT_EQ(Entry(Stored(), 1, 3), "Herr Huber");
}

}  // namespace
}  // namespace termello::shell
