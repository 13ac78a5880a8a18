// Databases in a real terminal: Neu with both option questions and the index built at the first
// opening, then the same database again through Zuletzt... and Vorhandene; the files on disk.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

// The file of a directory whose name is the same for DOS (the engine spells the files it makes
// itself, "KLASSE.IX", "klasse.DAT"); the name as given when there is none.
fs::path DosFile(const fs::path& dir, const std::string& name) {
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  for (const auto& e : fs::directory_iterator(dir))
    if (lower(e.path().filename().string()) == lower(name)) return e.path();
  return dir / name;
}

std::string Contents(const fs::path& p) { return FileContents(p.string()); }

class DatabaseE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok()) << "working directory not prepared";
    ASSERT_TRUE(fs::exists(Dir() / "Start.dat")) << "the build did not make Start.dat";
  }
  fs::path Dir() const { return fs::canonical(dir_.path()); }

  std::unique_ptr<TmuxSession> Start() {
    auto s = std::make_unique<TmuxSession>(dir_.path(), "/O", 25);
    EXPECT_TRUE(s->started());
    EXPECT_TRUE(s->WaitFor(kMenuHeader)) << s->Screen();
    return s;
  }

  WorkDir dir_;
};

TEST_F(DatabaseE2eTest, NewDatabaseIsBuiltAtItsFirstOpeningAndReopensThroughZuletztAndVorhandene) {
  const std::string templateBytes = Contents(Dir() / "Start.dat");
  ASSERT_EQ(templateBytes.size(), 238u);
  auto s = Start();

  // Neu: the name box, both option questions, SaveModus, and the index question.
  s->Keys({"D", "Enter"});
  Answer(*s, "> Neue Datenbank <", {"k", "l", "a", "s", "s", "e", "Enter"});
  Answer(*s, "Wollen Sie wählbar Klausuren und Termine", {"j"});
  Answer(*s, "Vorauswahl auf Klausur ?", {"n"});
  Answer(*s, "Datenbank im SaveModus bearbeiten ?", {"n"});
  Answer(*s, "KLASSE Index defekt, gelöscht oder ungültig. Neuaufbau ?", {"j"});
  LeaveBrowser(*s);

  EXPECT_EQ(Contents(Dir() / "klasse.opt"), "Auswahl=J\r\nVorgabe=T\r\n");
  EXPECT_EQ(Contents(Dir() / "LastDBs.Txt"), "*A\r\n" + (Dir() / "klasse.Dat").string() + "\r\n*E\r\n");
  // The copy of the template, with the placeholder record the browser gives a new database.
  EXPECT_EQ(Contents(DosFile(Dir(), "klasse.Dat")).size(), 2 * templateBytes.size());
  EXPECT_TRUE(fs::exists(DosFile(Dir(), "klasse.IX")));
  EXPECT_EQ(Contents(Dir() / "Start.dat"), templateBytes);

  // Zuletzt...: the entry in capitals; the index is there now, so only SaveModus is asked.
  s->Keys({"D", "Down", "Down", "Enter"});
  Answer(*s, "> Zuletzt... <", {});
  // Entries are 40 columns wide in a window of 33: the end of a long path is cut off.
  EXPECT_NE(s->Screen().find("/KLASSE.D"), std::string::npos) << s->Screen();
  s->Keys({"Enter"});
  Answer(*s, "Datenbank im SaveModus bearbeiten ?", {"n"});
  LeaveBrowser(*s);
  EXPECT_EQ(s->Screen().find("Index defekt"), std::string::npos);

  // Vorhandene: [..], the database (spelled by the engine since its rebuild), Start.dat.
  s->Keys({"D", "Down", "Enter"});
  Answer(*s, "Start.dat", {"Down", "Enter"});
  Answer(*s, "Datenbank im SaveModus bearbeiten ?", {"n"});
  LeaveBrowser(*s);
  EXPECT_EQ(Contents(Dir() / "LastDBs.Txt"), "*A\r\n" + (Dir() / "klasse.Dat").string() + "\r\n*E\r\n");
  EndFromMenu(*s);
}

TEST_F(DatabaseE2eTest, AnEmptyNameMakesTermelloDatWithOnlyOneKind) {
  auto s = Start();
  s->Keys({"D", "Enter"});
  Answer(*s, "> Neue Datenbank <", {"Enter"});
  Answer(*s, "Wollen Sie wählbar Klausuren und Termine", {"n"});
  Answer(*s, "Möchten Sie nur Klausuren verwalten ?", {"j"});
  // While the opening asks, the copy stands as it was made, writable. (Its date and time are
  // the template's; faketime also fakes the times the program reads from the disk, so the
  // screen tests check them.)
  ASSERT_TRUE(s->WaitFor("Datenbank im SaveModus bearbeiten ?")) << s->Screen();
  ASSERT_TRUE(fs::exists(Dir() / "Termello.Dat"));
  EXPECT_EQ(Contents(Dir() / "Termello.opt"), "Auswahl=N\r\nVorgabe=K\r\n");
  EXPECT_EQ(Contents(Dir() / "Termello.Dat"), Contents(Dir() / "Start.dat"));
  EXPECT_NE(fs::status(Dir() / "Termello.Dat").permissions() & fs::perms::owner_write, fs::perms::none);
  s->Keys({"Escape"});
  Answer(*s, "TERMELLO Index defekt", {"j"});
  LeaveBrowser(*s);
  EXPECT_TRUE(fs::exists(DosFile(Dir(), "Termello.IX")));

  // Neu with the same name again: Nein keeps the database.
  s->Keys({"D", "Enter"});
  Answer(*s, "> Neue Datenbank <", {"Enter"});
  Answer(*s, "Datenbank: Termello.Dat besteht schon !", {"n"});
  BackInMenu(*s);
  EXPECT_TRUE(fs::exists(DosFile(Dir(), "Termello.IX")));
  EndFromMenu(*s);
}

}  // namespace
}  // namespace termello::e2e
