// The help-file reader: a good file, every kind of damage (status 8220), a missing file (2), and
// the shipped help file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/heap_budget.hpp"
#include "platform/temp_dir.hpp"
#include "toolkit/help_file.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {
namespace {

namespace fs = std::filesystem;

// Writes help files byte for byte into a temporary folder and opens them with the reader, checking
// the status, the parsed topics and the memory held. One good text serves the parsing and heap
// tests, while the damaged ones go through a parameterized fixture that reuses the same Write. The
// last test leaves the fixture aside and reads the built help file, if there is one.
class HelpFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    const std::string p = dir_ / "Test.hlp";
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the path is returned. Binary mode keeps the mixed \r\n and \n as given.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // (The parameterized cases' names hold a "/": a folder named after the test left its parent.)
  platform::testing::TempDir dir_{"termello-help-file"};
};

// Mixes both line endings, a comment, blank lines before and after text, and a reference to a
// topic that is defined only later.
constexpr const char* kGood =
    "TERMELLO-HILFE 1\r\n"
    "# comment\r\n"
    "\r\n"
    "@@ 7 Sieben\r\n"
    "Siehe {Neun|9} und\t{Sieben|7}.\r\n"
    "\r\n"
    "\r\n"
    "@@ 9 Neun mit Titel\n"
    "Zeile\n";

TEST_F(HelpFileTest, ReadsTopicsTitlesTextAndReferences) {
  HelpFile f;
  ASSERT_EQ(f.Open(Write(kGood)), status::kOk);
  ASSERT_EQ(f.Topics().size(), 2u);
  const HelpTopic* t = f.Find(7);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->title, "Sieben");
  // References shown as their text, the tab expanded, the trailing empty lines dropped.
  ASSERT_EQ(t->lines.size(), 1u);
  // "Siehe Neun und" fills columns 0 to 13, so the tab at 14 runs to the next multiple of 8,
  // column 16, and leaves two blanks.
  EXPECT_EQ(t->lines[0], "Siehe Neun und  Sieben.");
  ASSERT_EQ(t->links.size(), 2u);
  // Columns count from 0 in the text as shown, not in the file's line: "Siehe " is 6 long, and the
  // braces and number of the reference take no room.
  EXPECT_EQ(t->links[0].column, 6);
  EXPECT_EQ(t->links[0].length, 4);
  EXPECT_EQ(t->links[0].target, 9);
  EXPECT_EQ(t->links[1].column, 16);
  EXPECT_EQ(f.Find(9)->title, "Neun mit Titel");
  EXPECT_EQ(f.Find(8), nullptr);
  EXPECT_EQ(f.IndexOf(9), 1);
}

struct Damage {
  const char* what;
  const char* bytes;
};

// HelpFileTest already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HelpFileDamage : public HelpFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(HelpFileDamage, GivesStatus8220) {
  HelpFile f;
  // The cases have no name generator and are merely numbered, so the message has to say which
  // damage failed.
  EXPECT_EQ(f.Open(Write(GetParam().bytes)), status::kBadHelpFile) << GetParam().what;
  EXPECT_TRUE(f.Topics().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpFileDamage,
    ::testing::Values(
        Damage{"wrong magic", "TERMELLO-HILFE 2\n@@ 1 Eins\n"},
        Damage{"empty file", ""},
        Damage{"no topic", "TERMELLO-HILFE 1\n# nur Kommentar\n"},
        Damage{"text before the first topic", "TERMELLO-HILFE 1\nText\n@@ 1 Eins\n"},
        Damage{"number missing", "TERMELLO-HILFE 1\n@@ Eins\n"},
        Damage{"number not decimal", "TERMELLO-HILFE 1\n@@ 1x Eins\n"},
        Damage{"number zero", "TERMELLO-HILFE 1\n@@ 0 Null\n"},
        Damage{"number too large", "TERMELLO-HILFE 1\n@@ 65536 Zu gross\n"},
        Damage{"no title", "TERMELLO-HILFE 1\n@@ 1\n"},
        Damage{"blank title", "TERMELLO-HILFE 1\n@@ 1  \n"},
        Damage{"no blank after @@", "TERMELLO-HILFE 1\n@@1 Eins\n"},
        Damage{"number twice", "TERMELLO-HILFE 1\n@@ 1 Eins\n@@ 1 Noch eins\n"},
        Damage{"reference to a missing topic", "TERMELLO-HILFE 1\n@@ 1 Eins\n{Zwei|2}\n"},
        Damage{"reference without number", "TERMELLO-HILFE 1\n@@ 1 Eins\n{Eins|}\n"},
        Damage{"reference without bar", "TERMELLO-HILFE 1\n@@ 1 Eins\n{Eins}\n"},
        Damage{"reference not closed", "TERMELLO-HILFE 1\n@@ 1 Eins\n{Eins|1\n"},
        Damage{"reference without text", "TERMELLO-HILFE 1\n@@ 1 Eins\n{|1}\n"}));

TEST_F(HelpFileTest, MissingFileGivesStatus2) {
  HelpFile f;
  EXPECT_EQ(f.Open(dir_ / "Fehlt.hlp"), status::kFileNotFound);
}

TEST_F(HelpFileTest, HeapRefusalGivesStatus8AndHoldsNothing) {
  const std::string name = Write(kGood);
  auto& heap = platform::Heap();
  const std::size_t free = heap.Free();
  // Leaves 10 bytes in the budget, too few for the topics of kGood.
  ASSERT_TRUE(heap.TryReserve(free - 10));
  HelpFile f;
  EXPECT_EQ(f.Open(name), status::kInsufficientMemory);
  // Gives back exactly what the test took; if Free then differs from the start, the failed Open
  // has kept something.
  heap.Release(free - 10);
  EXPECT_EQ(heap.Free(), free);
  {
    // The inner block ends g's life before the last check, so its memory must be back by then.
    HelpFile g;
    ASSERT_EQ(g.Open(name), status::kOk);
    EXPECT_LT(heap.Free(), free);  // held while open
  }
  EXPECT_EQ(heap.Free(), free);
}

TEST(ShippedHelpFile, IsValidAndHasTheShellsTopics) {
  const char* bin = std::getenv("TERMELLO_BINARY_DIR");
  if (bin == nullptr) GTEST_SKIP() << "TERMELLO_BINARY_DIR not set";
  const fs::path p = fs::path(bin) / "data" / "Termello.hlp";
  if (!fs::exists(p)) GTEST_SKIP() << "help file not built";
  HelpFile f;
  ASSERT_EQ(f.Open(p.string()), status::kOk);
  // Topic numbers that must stay in the shipped file even when its text is rewritten.
  for (int topic : {18, 25, 29, 47, 49, 53, 63, 99}) EXPECT_NE(f.Find(topic), nullptr) << topic;
  for (const auto& t : f.Topics())
    for (const auto& l : t.lines) EXPECT_LE(l.size(), 60u) << "topic " << t.number << ": " << l;
}

}  // namespace
}  // namespace termello::toolkit
