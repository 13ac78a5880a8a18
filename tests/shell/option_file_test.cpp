// The option file: the two questions and the lines they write, reading back by the last
// character, a missing or failing file, and the file's place beside its database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "open_database_fixture.hpp"
#include "support/faulty_file_system.hpp"
#include "shell/option_file.hpp"
#include "shell/shell_globals.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::DatabaseFixture;
using testing::K;

// One dialog run per row: the keys given to the two questions, the exact bytes they must leave in
// the file, and the options a later read must take from those bytes. secondQuestion is a column of
// its own because the wording of the second question depends on the first answer.
struct CreateCase {
  const char* name;
  std::vector<platform::KeyCode> answers;
  const char* file;
  const char* secondQuestion;  // UTF-8, as on the screen
  bool auswahl, vorgabe;
  const char* artText;
};

// Each row makes a round trip: CreateOptionFile asks and writes, then ReadOptionFile fills
// session.options from the result.
class CreateOptionFileCases : public DatabaseFixture, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateOptionFileCases, WriteTheAnswersAndReadThemBack) {
  const CreateCase& c = GetParam();
  // The keys are queued before the call, since the questions take them while CreateOptionFile
  // runs.
  for (auto k : c.answers) Term().Key(k);
  CreateOptionFile(session, "/klasse.Dat");
  // The raw bytes are compared before the read, so a wrong line shows up here and not just as a
  // wrong option.
  EXPECT_EQ(File("klasse.opt"), c.file);
  EXPECT_TRUE(Showed("Wollen Sie wählbar Klausuren und Termine")) << Shot(0).Dump();
  EXPECT_TRUE(Showed(c.secondQuestion)) << Shot(1).Dump();
  ReadOptionFile(session, "/klasse.Dat");
  EXPECT_EQ(session.options.Auswahl, c.auswahl);
  EXPECT_EQ(session.options.Vorgabe, c.vorgabe);
  EXPECT_EQ(session.options.ArtText.view(), c.artText);
  // Both answers must be used up: a key left over would mean a question was not put.
  EXPECT_TRUE(Term().ScriptDone());
}

// Enter takes the preselected answer, which is Ja in both questions: it gives J in the second row
// and K in the third. Esc counts as Nein. After J the text is "Klausuren/Termine" whatever Vorgabe
// says; after N, Vorgabe alone picks "Klausuren" or "Termine".
INSTANTIATE_TEST_SUITE_P(
    Answers, CreateOptionFileCases,
    ::testing::Values(
        CreateCase{"BothKindsExamsFirst", {K('j'), K('j')}, "Auswahl=J\r\nVorgabe=K\r\n", "Vorauswahl auf Klausur ?",
                   true, true, "Klausuren/Termine"},
        CreateCase{"BothKindsAppointmentsFirst", {key::kEnter, K('n')}, "Auswahl=J\r\nVorgabe=T\r\n",
                   "Vorauswahl auf Klausur ?", true, false, "Klausuren/Termine"},
        CreateCase{"OnlyExams", {K('n'), key::kEnter}, "Auswahl=N\r\nVorgabe=K\r\n", "nur Klausuren verwalten ?",
                   false, true, "Klausuren"},
        CreateCase{"OnlyAppointmentsEscIsNein", {key::kEsc, key::kEsc}, "Auswahl=N\r\nVorgabe=T\r\n",
                   "nur Klausuren verwalten ?", false, false, "Termine"}),
    [](const auto& info) { return std::string(info.param.name); });

// File contents as found on the disk, with the two options they must yield; no question is put
// here.
struct ReadCase {
  const char* name;
  const char* file;
  bool auswahl, vorgabe;
};

class ReadOptionFileCases : public DatabaseFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadOptionFileCases, OnlyTheLastCharacterCounts) {
  const ReadCase& c = GetParam();
  // The extension is spelled .Opt here and .opt elsewhere; the file has to be found all the same.
  EXPECT_EQ(files_.WriteFile("klasse.Opt", c.file), 0);
  ReadOptionFile(session, "klasse.Dat");
  EXPECT_EQ(session.options.Auswahl, c.auswahl);
  EXPECT_EQ(session.options.Vorgabe, c.vorgabe);
  EXPECT_EQ(session.options.ArtText.view(), ArtTextOf(c.auswahl, c.vorgabe));
}

// Anything but a capital J or K at the end of its line yields false, and so does a line that is
// not there. An empty file therefore gives false for both, unlike a missing file, which gives the
// defaults, true for both. In the last row the cut line ends in x, so Auswahl is false, yet the K
// still counts: the rest of the long line is not taken for the second line.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadOptionFileCases,
    ::testing::Values(ReadCase{"Plain", "Auswahl=N\r\nVorgabe=T\r\n", false, false},
                      ReadCase{"AnyTextBeforeTheLetter", "xJ\r\nK\r\n", true, true},
                      ReadCase{"SmallLettersDoNotCount", "Auswahl=j\r\nVorgabe=k\r\n", false, false},
                      ReadCase{"MissingSecondLine", "Auswahl=J\r\n", true, false},
                      ReadCase{"EmptyFile", "", false, false},
                      // Lines are read up to 30 characters: the J at position 31 is cut off.
                      ReadCase{"LongLineCutAt30", "Auswahl=xxxxxxxxxxxxxxxxxxxxxxJ\r\nVorgabe=K\r\n", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A database copied without its option file opens with the default options, quietly, and the
// file is written once, so that the next opening reads it; ReadOnly leaves the disk alone.
TEST_F(DatabaseFixture, AMissingOptionFileGetsTheDefaultsWrittenOnce) {
  ASSERT_EQ(files_.MakeDirectory("/plan"), platform::dos::kOk);
  for (const bool readOnly : {false, true}) {
    session.settings.ReadOnlyMode = readOnly;
    // All three start opposite to the defaults, so the values expected below can only come from
    // the call.
    session.options.Auswahl = false;
    session.options.Vorgabe = false;
    session.options.ArtText = ArtTextOf(false, false);
    ReadOptionFile(session, "/plan/klasse.Dat");
    EXPECT_TRUE(session.options.Auswahl) << readOnly;
    EXPECT_TRUE(session.options.Vorgabe) << readOnly;
    EXPECT_EQ(session.options.ArtText.view(), "Klausuren/Termine") << readOnly;
    EXPECT_EQ(File("/plan/klasse.opt"), readOnly ? "<none>" : "Auswahl=J\r\nVorgabe=K\r\n") << readOnly;
    EXPECT_TRUE(Term().ScriptDone()) << readOnly;  // no hint waited for a key
    // Without this the ReadOnly pass would find the file written by the first pass and no longer
    // test a missing one.
    files_.Remove("/plan/klasse.opt");
  }
  session.settings.ReadOnlyMode = false;
}

// The default options cannot be stored (the folder refuses new files): the hint of the failed
// write, and the defaults still hold for this opening.
TEST_F(DatabaseFixture, DefaultOptionsThatCannotBeWrittenGetTheHint) {
  platform::FaultyFileSystem faulty(files_);
  // The double must be taken out again before the test ends: it is a local object, and the shell
  // would keep a pointer to it.
  platform::SetFiles(&faulty);
  faulty.FailWrite(1, platform::dos::kWriteFault);
  // Starts as false, so that true afterwards shows the default was set in spite of the failed
  // write.
  session.options.Auswahl = false;
  Term().Key(key::kEsc);
  ReadOptionFile(session, "klasse.Dat");
  platform::SetFiles(&files_);
  EXPECT_TRUE(session.options.Auswahl);
  EXPECT_TRUE(Showed("Datei : klasse.opt konnte NICHT")) << Shot(0).Dump();
}

TEST_F(DatabaseFixture, TheOptionFileLiesBesideItsDatabase) {
  ASSERT_EQ(files_.MakeDirectory("/plan"), platform::dos::kOk);
  // The two files hold opposite answers, so Auswahl tells which of them was read.
  EXPECT_EQ(files_.WriteFile("/plan/klasse.opt", "Auswahl=N\r\nVorgabe=T\r\n"), 0);
  EXPECT_EQ(files_.WriteFile("/klasse.opt", "Auswahl=J\r\nVorgabe=K\r\n"), 0);
  ReadOptionFile(session, "/plan/klasse.Dat");
  EXPECT_FALSE(session.options.Auswahl);
  // Without one beside it, the one the current directory still holds.
  files_.Remove("/plan/klasse.opt");
  ReadOptionFile(session, "/plan/klasse.Dat");
  EXPECT_TRUE(session.options.Auswahl);
  EXPECT_TRUE(Term().ScriptDone());
}

TEST_F(DatabaseFixture, AFailingReadOrWriteOfTheOptionFileGetsTheHint) {
  EXPECT_EQ(files_.WriteFile("klasse.opt", "Auswahl=N\r\nVorgabe=T\r\n"), 0);
  platform::FaultyFileSystem faulty(files_);
  platform::SetFiles(&faulty);
  // The file says N, so Auswahl staying true shows that nothing of it was taken over after the
  // failed read.
  faulty.FailRead(1, platform::dos::kReadFault);
  Term().Key(key::kEsc);
  ReadOptionFile(session, "klasse.Dat");
  EXPECT_TRUE(session.options.Auswahl);  // unchanged
  EXPECT_TRUE(Showed("Datei : klasse.opt konnte NICHT")) << Shot(0).Dump();

  faulty.FailWrite(1, platform::dos::kWriteFault);
  // Two answers for the questions, then Esc for the hint, which appears only once the write has
  // been tried.
  Term().Key(K('j')).Key(K('j')).Key(key::kEsc);
  CreateOptionFile(session, "klasse.Dat");
  platform::SetFiles(&files_);
  EXPECT_TRUE(Term().ScriptDone());
  // Shot 0 is the hint of the failed read, 1 and 2 are the questions, and 3 is the hint of the
  // failed write. Showed would not do here, as it would already find the first hint.
  EXPECT_TRUE(Shot(3).Dump().find("konnte NICHT") != std::string::npos) << Shot(3).Dump();
}

TEST_F(DatabaseFixture, AnOptionFileThatCannotBeCreatedAsksNothing) {
  EXPECT_EQ(files_.WriteFile("klasse.opt", "Auswahl=N\r\nVorgabe=T\r\n"), 0);
  // The write protection makes creating the file fail before the first question, so a single Esc
  // for the hint is all the script needs, and the old contents stay as they were.
  files_.SetAttributes("klasse.opt", platform::attr::kReadOnly);
  Term().Key(key::kEsc);
  CreateOptionFile(session, "klasse.Dat");
  EXPECT_TRUE(Showed("Datei : klasse.opt konnte NICHT")) << Shot(0).Dump();
  EXPECT_FALSE(Showed("Klausuren und Termine"));
  EXPECT_EQ(File("klasse.opt"), "Auswahl=N\r\nVorgabe=T\r\n");
}

}  // namespace
}  // namespace termello::shell
