// Neu: the name box, the ".Dat" rule, overwriting, the copy of the template, and the whole
// command from the name to the first opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "open_database_fixture.hpp"
#include "support/faulty_file_system.hpp"
#include "platform/forwarding_file_system.hpp"
#include "shell/new_database.hpp"
#include "shell/new_database_name.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::DatabaseFixture;
using testing::K;
using testing::TemplateBytes;

struct NameCase {
  const char* name;
  const char* given;
  const char* made;
};

class CheckNewDbNameCases : public DatabaseFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(CheckNewDbNameCases, EndInDatAndCopyTheTemplate) {
  session.selection.NewDbName = GetParam().given;
  EXPECT_TRUE(CheckNewDbName(session));
  EXPECT_EQ(session.selection.NewDbName, GetParam().made);
  EXPECT_EQ(File(GetParam().made), TemplateBytes());
  EXPECT_EQ(session.selection.CurrentDir, "/");
}

INSTANTIATE_TEST_SUITE_P(
    Names, CheckNewDbNameCases,
    ::testing::Values(NameCase{"EmptyNameBecameTermello", "Termello.DAT", "Termello.Dat"},
                      NameCase{"OtherExtension", "klasse.txt", "klasse.Dat"},
                      NameCase{"EmptyNameWithExtension", ".TXT", ".Dat"},
                      NameCase{"NoExtensionAtAll", "klasse.", "klasse.Dat"},
                      NameCase{"AlreadyDat", "klasse.Dat", "klasse.Dat"},
                      NameCase{"WholeName", "Klasse 10b Pr\x81" "fungen.DAT", "Klasse 10b Pr\x81" "fungen.Dat"},
                      NameCase{"PointsOfItsOwn", "Abitur 2026.27.DAT", "Abitur 2026.27.Dat"},
                      NameCase{"DatTypedInTheName", "klasse.dat.DAT", "klasse.Dat"}),
    [](const auto& info) { return std::string(info.param.name); });

// Names that a folder takes and names it refuses: file made, or a hint and no file at all.
struct CheckCase {
  const char* what;
  std::string given;      // as the box gives it (CP437)
  std::string made;       // the data file made, or "" for none
  const char* hint;       // UTF-8 part of the hint, or nullptr
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.what; }

class NameCheck : public DatabaseFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(NameCheck, MakesTheFileOrTellsWhy) {
  const CheckCase& c = GetParam();
  session.selection.NewDbName = c.given;
  if (c.hint) Term().Key(key::kEsc);  // the hint
  EXPECT_EQ(CheckNewDbName(session), c.hint == nullptr) << c.what;
  EXPECT_TRUE(Term().ScriptDone()) << c.what;
  if (c.hint) {
    EXPECT_TRUE(Showed(c.hint)) << c.what << "\n" << Shot(0).Dump();
  }
  std::vector<std::string> files;
  for (const auto& e : files_.List("/").value) files.push_back(e.name);
  std::vector<std::string> expected{"Start.dat", "Termello.hlp"};
  if (!c.made.empty()) expected.push_back(c.made);
  std::sort(files.begin(), files.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameCheck,
    ::testing::Values(
        // 251 bytes and ".Dat" are the longest name; an umlaut counts two bytes.
        CheckCase{"Longest", std::string(251, 'k') + ".DAT", std::string(251, 'k') + ".Dat", nullptr},
        CheckCase{"OneByteTooLong", std::string(252, 'k') + ".DAT", "", "Der Name der Datenbank ist zu lang"},
        CheckCase{"LongestWithUmlauts", std::string(125, '\x84') + "x.DAT", std::string(125, '\x84') + "x.Dat", nullptr},
        CheckCase{"UmlautsTooLong", std::string(126, '\x84') + ".DAT", "", "Umlaute und ß zählen doppelt"},
        // The names of the folder itself and of the one above it.
        CheckCase{"Dot", "..DAT", "", "\".\" ist kein Name"},
        CheckCase{"DotDot", "...DAT", "", "\"..\" ist kein Name"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DatabaseFixture, AFolderOfTheNameGetsAHintAndStays) {
  ASSERT_EQ(files_.MakeDirectory("/klasse.Dat"), platform::dos::kOk);
  session.selection.NewDbName = "klasse.DAT";
  Term().Key(key::kEsc);
  EXPECT_FALSE(CheckNewDbName(session));
  EXPECT_TRUE(Showed("Datenbank: klasse.Dat ist ein Ordner !")) << Shot(0).Dump();
  EXPECT_FALSE(Showed("Überschreiben"));
  EXPECT_TRUE(files_.DirectoryExists("/klasse.Dat"));
  EXPECT_TRUE(Term().ScriptDone());
}

// The system refuses the new file: the hint says why, and nothing of the database is left.
class RefusingCreate : public platform::ForwardingFileSystem {
 public:
  RefusingCreate(platform::FileSystem& inner, platform::DosError error) : ForwardingFileSystem(inner), error_(error) {}
  platform::DosResult<std::unique_ptr<platform::File>> Create(std::string_view) override {
    return platform::DosResult<std::unique_ptr<platform::File>>::Fail(error_);
  }

 private:
  platform::DosError error_;
};

TEST_F(DatabaseFixture, AFileTheSystemRefusesGetsItsReasonAndNothingIsMade) {
  const struct {
    platform::DosError error;
    const char* reason;
  } cases[] = {
      {platform::dos::kAccessDenied, "In diesem Ordner darf"},
      {platform::dos::kDiskFull, "Speicherplatz reicht nicht aus !"},
      {platform::dos::kGeneralFailure, "Fehler : 31 !"},
  };
  for (const auto& c : cases) {
    Install(25, true);
    RefusingCreate refusing(files_, c.error);
    platform::SetFiles(&refusing);
    Term().Type("klasse\r").Key(key::kEsc);
    CreateNewDatabase(session);
    platform::SetFiles(&files_);
    EXPECT_TRUE(Term().ScriptDone()) << c.reason;
    EXPECT_TRUE(Showed("Datenbank: klasse.Dat konnte NICHT")) << Shot(1).Dump();
    EXPECT_TRUE(Showed(c.reason)) << Shot(1).Dump();
    EXPECT_FALSE(Has("klasse.Dat"));
    EXPECT_FALSE(Has("klasse.opt"));
    EXPECT_FALSE(Has("LastDBs.Txt"));
  }
}

TEST_F(DatabaseFixture, TheOverwriteQuestionShowsALongNameWhole) {
  const std::string name = "Klasse 10b Pr\x81" "fungen im zweiten Halbjahr mit allen Nachschreibeterminen.Dat";
  EXPECT_EQ(files_.WriteFile(name, "old records"), 0);
  session.selection.NewDbName = name;
  Term().Key(key::kEnter);  // Nein is preselected
  EXPECT_FALSE(CheckNewDbName(session));
  EXPECT_EQ(File(name), "old records");
  const std::string box = Shot(0).Dump();
  // In lines of the widest box, without a character left out.
  EXPECT_NE(box.find("║ Klasse 10b Prüfungen im zweiten Halbjahr mit allen Nachsc "), std::string::npos) << box;
  EXPECT_NE(box.find(" hreibeterminen.Dat "), std::string::npos) << box;
  EXPECT_NE(box.find("besteht schon !"), std::string::npos) << box;
  EXPECT_EQ(box.find("..."), std::string::npos) << box;
}

TEST(DatabaseNameChars, TakeWhatALinuxNameHoldsButWhatTheProgramReadsAsFolderOrDrive) {
  const toolkit::CharClasses::Set set = DatabaseNameChars();
  for (const char c : std::string(" .-_,;'!#$%&()+=@[]{}~^0aZ") + "\x84\x8E\x94\x99\x81\x9A\xE1")
    EXPECT_TRUE(set[static_cast<unsigned char>(c)]) << c;
  for (const char c : {'/', '\\', ':', '\x01', '\x09', '\x0D', '\x1B', '\x1F', '\x7F'})
    EXPECT_FALSE(set[static_cast<unsigned char>(c)]) << static_cast<int>(c);
}

TEST_F(DatabaseFixture, TheCopyTakesTheTemplatesDateAndTimeButNotItsAttributes) {
  const platform::DosFileTime t{static_cast<std::uint16_t>((10 << 9) | (3 << 5) | 14),
                                static_cast<std::uint16_t>((8 << 11) | (30 << 5))};
  ASSERT_EQ(files_.SetFileTime("Start.dat", t), platform::dos::kOk);
  ASSERT_EQ(files_.SetAttributes("Start.dat", platform::attr::kReadOnly), platform::dos::kOk);
  EXPECT_TRUE(CopyTemplate("/klasse.Dat"));
  EXPECT_EQ(files_.GetFileTime("klasse.Dat").value, t);
  EXPECT_EQ(files_.GetAttributes("klasse.Dat").value & platform::attr::kReadOnly, 0);
  EXPECT_EQ(File("klasse.Dat"), TemplateBytes());
  EXPECT_EQ(files_.GetAttributes("Start.dat").value & platform::attr::kReadOnly, platform::attr::kReadOnly);
}

TEST_F(DatabaseFixture, ACopyThatFailsOnTheWayLeavesNoDataFile) {
  EXPECT_EQ(files_.WriteFile("Start.dat", std::string(238 * 3, 'x')), 0);  // three blocks of 256
  platform::FaultyFileSystem faulty(files_);
  platform::SetFiles(&faulty);
  faulty.FailWrite(2, platform::dos::kWriteFault);
  EXPECT_FALSE(CopyTemplate("klasse.Dat"));
  platform::SetFiles(&files_);
  EXPECT_FALSE(Has("klasse.Dat"));
}

// After the copy the new data file survives a power cut whole, name and contents; a copy whose
// folder cannot be committed counts as failed and leaves no file.
TEST_F(DatabaseFixture, TheNewDataFileSurvivesAPowerCut) {
  platform::FaultyFileSystem faulty(files_);
  faulty.UndoUnsyncedNames(true);
  platform::SetFiles(&faulty);
  EXPECT_TRUE(CopyTemplate("klasse.Dat"));
  faulty.CrashNow();
  faulty.Restart();
  platform::SetFiles(&files_);
  EXPECT_EQ(File("klasse.Dat"), TemplateBytes());

  platform::FaultyFileSystem refusing(files_);
  platform::SetFiles(&refusing);
  refusing.FailDirectorySync(1, platform::dos::kWriteFault);
  EXPECT_FALSE(CopyTemplate("klasse2.Dat"));
  platform::SetFiles(&files_);
  EXPECT_FALSE(Has("klasse2.Dat"));
}

TEST_F(DatabaseFixture, WithoutTemplateTheNameIsStillAcceptedAndNoFileMade) {
  files_.Remove("Start.dat");
  session.selection.NewDbName = "klasse.Dat";
  EXPECT_TRUE(CheckNewDbName(session));
  EXPECT_FALSE(Has("klasse.Dat"));
  EXPECT_TRUE(Term().ScriptDone());
}

class OverwriteTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    EXPECT_EQ(files_.WriteFile("KLASSE.DAT", "old records"), 0);
    EXPECT_EQ(files_.WriteFile("KLASSE.IX", "old index"), 0);
    session.selection.NewDbName = "klasse.DAT";
  }
};

TEST_F(OverwriteTest, NeinLeavesEverythingAsItWas) {
  Term().Key(key::kEnter);  // Nein is preselected
  EXPECT_FALSE(CheckNewDbName(session));
  EXPECT_EQ(File("KLASSE.DAT"), "old records");
  EXPECT_EQ(File("KLASSE.IX"), "old index");
  const auto& s = Shot(0);
  EXPECT_NE(s.Dump().find("Datenbank: klasse.Dat besteht schon !"), std::string::npos) << s.Dump();
  EXPECT_NE(s.Dump().find("Überschreiben ?"), std::string::npos);
}

TEST_F(OverwriteTest, JaRemovesTheIndexAndReplacesTheData) {
  Term().Key(K('j'));
  EXPECT_TRUE(CheckNewDbName(session));
  EXPECT_FALSE(Has("klasse.IX"));
  EXPECT_EQ(File("klasse.Dat"), TemplateBytes());
}

TEST_F(OverwriteTest, JaWithoutTemplateDoesNotBringTheOldRecordsBack) {
  files_.Remove("Start.dat");
  Term().Key(K('j'));
  EXPECT_TRUE(CheckNewDbName(session));
  EXPECT_FALSE(Has("klasse.Dat"));
  EXPECT_FALSE(Has("klasse.IX"));
}

TEST_F(DatabaseFixture, TheNameBoxAndItsAnswers) {
  Term().Type("klasse").Key(key::kEnter);
  EXPECT_EQ(AskNewDbName(session), "klasse.DAT");
  const std::string box = Shot(0).Dump();
  EXPECT_NE(box.find(" > Neue Datenbank < "), std::string::npos) << box;
  EXPECT_NE(box.find(" ANLEGEN "), std::string::npos) << box;
  EXPECT_NE(box.find("  >"), std::string::npos) << box;
  EXPECT_NE(box.find(".DAT"), std::string::npos) << box;

  Term().Key(key::kEnter);
  EXPECT_EQ(AskNewDbName(session), ".DAT");
  Term().Type("x").Key(key::kEsc);
  EXPECT_EQ(AskNewDbName(session), "\\");
}

// Neu from the name to the first opening: the recent list, the option file with both questions,
// the SaveModus question, and the index the engine builds on the first opening.
TEST_F(DatabaseFixture, CreateNewDatabaseMakesAllFilesAndBuildsTheIndexAtTheFirstOpening) {
  ASSERT_EQ(files_.MakeDirectory("/schule"), platform::dos::kOk);
  ASSERT_EQ(files_.ChangeDirectory("/schule"), platform::dos::kOk);
  EXPECT_EQ(files_.WriteFile("/schule/Start.dat", TemplateBytes()), 0);
  EXPECT_EQ(files_.WriteFile("/schule/Termello.hlp", kHelpFile), 0);
  Term().Type("klasse").Key(key::kEnter);  // the name
  Term().Key(K('n')).Key(K('j'));          // only one kind: exams
  Term().Key(K('n'));                      // no SaveModus
  Term().Key(K('j'));                      // index missing: rebuild
  CreateNewDatabase(session);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(stops_, 0);
  EXPECT_EQ(File("LastDBs.Txt"), "*A\r\n/schule/klasse.Dat\r\n*E\r\n");
  EXPECT_EQ(File("klasse.opt"), "Auswahl=N\r\nVorgabe=K\r\n");
  EXPECT_EQ(session.options.ArtText.view(), "Klausuren");
  EXPECT_TRUE(Has("klasse.IX"));
  EXPECT_EQ(File("klasse.Dat").size(), 238u);
  EXPECT_TRUE(Showed("Datenbank im SaveModus bearbeiten ?"));
  EXPECT_TRUE(Showed("KLASSE Index defekt, gelöscht oder ungültig. Neuaufbau ?")) << Shot(10).Dump();
  EXPECT_EQ(Database(session), nullptr);
}

class DeepFolderTest : public DatabaseFixture {
 protected:
  // Makes and enters the folder, with the template beside it.
  void Enter(const std::string& folder) {
    for (std::size_t at = 1; at <= folder.size(); ++at) {
      if (at == folder.size() || folder[at] == '/') {
        ASSERT_EQ(files_.MakeDirectory(folder.substr(0, at)), platform::dos::kOk) << folder.substr(0, at);
      }
    }
    ASSERT_EQ(files_.ChangeDirectory(folder), platform::dos::kOk);
    EXPECT_EQ(files_.WriteFile(folder + "/Start.dat", TemplateBytes()), 0);
    EXPECT_EQ(files_.WriteFile(folder + "/Termello.hlp", kHelpFile), 0);
  }
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : files_.List(folder).value) out.push_back(e.name);
    return out;
  }
};

// In a folder deeper than 64 characters, or with a blank, the new database's files were made,
// then the name was refused ("konnte NICHT geöffnet werden") and the files stayed behind. Now it
// is made, opened and indexed there under the name typed, and its data file keeps ".Dat".
TEST_F(DeepFolderTest, ANewDatabaseInADeepFolderWithABlankIsMadeAndOpened) {
  const std::string folder = "/home/schueler/Dokumente/Schule und Freizeit/" + std::string(90, 'k');
  Enter(folder);
  Term().Type("meine db").Key(key::kEnter);
  Term().Key(K('j')).Key(K('j'));  // both kinds, exams first
  Term().Key(K('n'));              // no SaveModus
  Term().Key(K('j'));              // index missing: rebuild
  CreateNewDatabase(session);
  EXPECT_TRUE(Term().ScriptDone()) << Shot(0).Dump();
  EXPECT_EQ(File("LastDBs.Txt"), "*A\r\n" + folder + "/meine db.Dat\r\n*E\r\n");
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"LastDBs.Txt", "Start.dat", "Termello.hlp", "meine db.DIA", "meine db.Dat",
                                                     "meine db.IX", "meine db.opt"}));
  EXPECT_FALSE(Showed("konnte NICHT"));
}

// A name the system cannot take is refused before anything is made.
TEST_F(DeepFolderTest, ANameTooLongForTheSystemIsRefusedBeforeAnyFileIsMade) {
  std::string folder;
  while (folder.size() < PATH_MAX - 12) folder += "/" + std::string(200, 'o');
  Enter(folder);
  Term().Type("klasse").Key(key::kEnter);
  Term().Key(key::kEsc);  // the hint
  CreateNewDatabase(session);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_TRUE(Showed("zu lang")) << Shot(0).Dump();
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"Start.dat", "Termello.hlp"}));
}

TEST_F(DatabaseFixture, EscInTheNameBoxChangesNothing) {
  Term().Key(key::kEsc);
  CreateNewDatabase(session);
  EXPECT_FALSE(Has("LastDBs.Txt"));
  EXPECT_TRUE(Term().ScriptDone());
}

}  // namespace
}  // namespace termello::shell
