// The text-file routines: lines in and out, DOS line ends, and the hints of a failing open.
#include <gtest/gtest.h>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "shell/file_routines.hpp"
#include "shell_fixture.hpp"

namespace termello::shell {
namespace {

using testing::ShellFixture;

// Text files are written and read through the session's create, open and close calls on the
// fixture's disk, and the results are compared as raw bytes or as lists of lines. Calls that fail
// return false and show a hint, which needs a key queued beforehand; a TextFile that did not open
// refuses reads and writes in the same way.
TEST_F(ShellFixture, TextFileLinesRoundTripWithCrLf) {
  TextFile out;
  ASSERT_TRUE(CreateTextFile(session, out, "LastDBs.Txt"));
  EXPECT_TRUE(out.WriteLine("C:\\PLAN\\KLASSE.DAT"));
  EXPECT_TRUE(out.WriteLine(""));
  EXPECT_TRUE(out.WriteLine(platform::Cp437("Fächer")));
  ASSERT_TRUE(CloseTextFile(session, out));
  // The empty line is still a bare CR LF. The literal is split after \x84 because the c and e that
  // follow are hex digits and would join the escape.
  EXPECT_EQ(*files_.ReadFile("LastDBs.Txt"), "C:\\PLAN\\KLASSE.DAT\r\n\r\nF\x84" "cher\r\n");

  TextFile in;
  ASSERT_TRUE(OpenTextRead(session, in, "lastdbs.txt"));  // names match without regard to case
  std::string line;
  std::vector<std::string> lines;
  while (in.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"C:\\PLAN\\KLASSE.DAT", "", "F\x84" "cher"}));
  EXPECT_TRUE(in.Eof());
  EXPECT_TRUE(CloseTextFile(session, in));
}

// One file mixes the cases: LF alone, CR LF, and a last line ended only by Ctrl-Z (0x1A). "drei"
// still counts as a line, and "Rest" behind the mark is not read.
TEST_F(ShellFixture, ReadingTakesLfEndsALastLineWithoutEndAndStopsAtCtrlZ) {
  EXPECT_EQ(files_.WriteFile("a.txt", "eins\nzwei\r\ndrei\x1A" "Rest"), 0);
  TextFile in;
  ASSERT_TRUE(OpenTextRead(session, in, "a.txt"));
  std::string line;
  std::vector<std::string> lines;
  while (in.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"eins", "zwei", "drei"}));
}

TEST_F(ShellFixture, LongLinesAreReadWhole) {
  const std::string longLine(10000, 'x');
  EXPECT_EQ(files_.WriteFile("long.txt", longLine + "\r\nkurz"), 0);
  TextFile in;
  ASSERT_TRUE(OpenTextRead(session, in, "long.txt"));
  std::string line;
  ASSERT_TRUE(in.ReadLine(line));
  EXPECT_EQ(line, longLine);
  // The next read starts right behind the long line's CR LF, so no remainder of it turns up as a
  // line of its own.
  ASSERT_TRUE(in.ReadLine(line));
  EXPECT_EQ(line, "kurz");
  EXPECT_FALSE(in.ReadLine(line));
}

TEST_F(ShellFixture, FailingOpenShowsTheHintWithTheName) {
  Term().Key(platform::key::kEsc);
  TextFile in;
  EXPECT_FALSE(OpenTextRead(session, in, "Fehlt.opt"));
  const auto& s = Shot(0);
  EXPECT_NE(s.Dump().find("Datei : Fehlt.opt konnte NICHT"), std::string::npos) << s.Dump();
  EXPECT_NE(s.Dump().find("geöffnet werden !"), std::string::npos) << s.Dump();
  EXPECT_FALSE(in.IsOpen());
  std::string line;
  // Reading a file that did not open returns false, so a ReadLine loop ends at once.
  EXPECT_FALSE(in.ReadLine(line));
}

// A name CP437 cannot hold is the disk's bytes; the hint shows it readable, not as the CP437
// characters of its bytes ("Pr├╝fungen ΓÇô").
TEST_F(ShellFixture, TheHintShowsANameOutsideCp437Readable) {
  Term().Key(platform::key::kEsc);
  TextFile in;
  // The bytes are UTF-8: C3 BC is ü, which CP437 has, and E2 80 93 is an en dash, which it lacks
  // and which the hint shows as "-".
  EXPECT_FALSE(OpenTextRead(session, in, "Pr\xC3\xBC" "fungen \xE2\x80\x93 Halbjahr.opt"));
  EXPECT_NE(Shot(0).Dump().find("Datei : Prüfungen - Halbjahr.opt konnte NICHT"), std::string::npos)
      << Shot(0).Dump();
}

TEST_F(ShellFixture, FailingCreateShowsTheHint) {
  Term().Key(platform::key::kEsc);
  TextFile out;
  EXPECT_FALSE(CreateTextFile(session, out, "KeinOrdner\\neu.txt"));
  EXPECT_NE(Shot(0).Dump().find("konnte NICHT"), std::string::npos) << Shot(0).Dump();
  EXPECT_FALSE(out.WriteLine("x"));
}

TEST_F(ShellFixture, ClosingAFileThatLostAWriteShowsTheCloseHint) {
  // Room for 4 bytes, while "zu lang" with its line end needs 9.
  files_.SetCapacity(4);
  TextFile out;
  ASSERT_TRUE(CreateTextFile(session, out, "voll.txt"));
  EXPECT_FALSE(out.WriteLine("zu lang"));
  // Queued only now, since the failed WriteLine shows no hint; the loss is reported at the close.
  Term().Key(platform::key::kEsc);
  EXPECT_FALSE(CloseTextFile(session, out));
  EXPECT_NE(Shot(0).Dump().find("Datei konnte NICHT geschlossen werden !"), std::string::npos)
      << Shot(0).Dump();
}

}  // namespace
}  // namespace termello::shell
