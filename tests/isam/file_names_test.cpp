// File-name rules: the ";" split, the extension rule, and names kept whole.
#include "isam/file_names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_file_system.hpp"

namespace termello::isam {
namespace {

struct ExtensionCase {
  const char* name;
  const char* extension;
  const char* expected;
};

TEST(FileNames, ExtensionIsReplacedOrAppended) {
  const ExtensionCase cases[] = {
      {"C:\\DB\\TERMIN", "DAT", "C:\\DB\\TERMIN.DAT"},
      {"A.B\\TERMIN", "DAT", "A.B\\TERMIN.DAT"},  // the dot before a backslash is no extension
      {"a.b/termin", "IX", "a.b/termin.IX"},      // nor before a slash
      {"X.OLD", "DAT", "X.DAT"},
      {"X.", "DAT", "X.DAT"},
      {"DIR.X\\Y.Z", "SAV", "DIR.X\\Y.SAV"},
      {"Start.dat", "IX", "Start.IX"},
      {"", "DAT", ".DAT"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithExtension(c.name, c.extension), c.expected) << c.name;
}

// Names are kept whole: cut to 64 characters or without their blanks, the name of a database in
// a deep folder or in "Schule 2026" named another file, in another folder, or one that the
// shell had just created under the full name.
TEST(FileNames, LongNamesAndBlanksAreKeptWhole) {
  const std::string deep = "/home/schueler/Dokumente/Schule und Freizeit/" + std::string(150, 'x') + "/klasse";
  const FileNames n = NamesOf(deep);
  EXPECT_EQ(n.data, deep + ".DAT");
  EXPECT_EQ(n.index, deep + ".IX");
  EXPECT_EQ(n.dialog, deep + ".DIA");
  EXPECT_EQ(n.save, deep + ".SAV");
  EXPECT_EQ(n.message, deep + ".MSG");
  EXPECT_EQ(WithExtension(std::string(300, 'A') + ".OLD", "DAT"), std::string(300, 'A') + ".DAT");
}

// A database made as "klasse.Dat" stays "klasse.Dat": the rebuild after its first opening made
// the data file anew as "klasse.DAT", so the name the user saw in the folder changed.
TEST(FileNames, AnExtensionThatIsAlreadyTheOneWantedKeepsItsSpelling) {
  const ExtensionCase cases[] = {
      {"klasse.Dat", "DAT", "klasse.Dat"},
      {"klasse.dat", "DAT", "klasse.dat"},
      {"klasse.ix", "IX", "klasse.ix"},
      {"klasse.Dat", "IX", "klasse.IX"},
      {"klasse.Data", "DAT", "klasse.DAT"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithExtension(c.name, c.extension), c.expected) << c.name;
}

TEST(FileNames, SplitAtSemicolonsKeepingBlanks) {
  struct Case {
    const char* name;
    const char* data;
    const char* index;
    const char* save;
  } const cases[] = {
      {"TERMIN", "TERMIN", "TERMIN", ""},
      {"MEINE DB", "MEINE DB", "MEINE DB", ""},
      {"D:\\DATEN;E:\\IDX", "D:\\DATEN", "E:\\IDX", ""},
      {"A;B;C:\\SICHER", "A", "B", "C:\\SICHER"},
      {"A;", "A", "A", ""},
  };
  for (const auto& c : cases) {
    const NameParts p = SplitNames(c.name);
    EXPECT_EQ(p.data, c.data) << c.name;
    EXPECT_EQ(p.index, c.index) << c.name;
    EXPECT_EQ(p.save, c.save) << c.name;
  }
}

TEST(FileNames, EveryFileOfAFileblock) {
  const FileNames n = NamesOf("Daten\\Schule 1;Index\\S1.old");
  EXPECT_EQ(n.data, "Daten\\Schule 1.DAT");
  EXPECT_EQ(n.index, "Index\\S1.IX");
  EXPECT_EQ(n.dialog, "Daten\\Schule 1.DIA");
  EXPECT_EQ(n.save, "Daten\\Schule 1.SAV");
  EXPECT_EQ(n.message, "Daten\\Schule 1.MSG");
  EXPECT_FALSE(n.separateSave);

  const FileNames s = NamesOf("A.Dat;A;B:\\SAVE");
  EXPECT_EQ(s.data, "A.Dat");
  EXPECT_EQ(s.save, "B:\\SAVE.SAV");
  EXPECT_TRUE(s.separateSave);
}

// A folder holding a database, in memory, as the process's file system.
class FilesBesideTheDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(files_.MakeDirectory("/plan"), platform::dos::kOk);
    ASSERT_EQ(files_.ChangeDirectory("/plan"), platform::dos::kOk);
    platform::SetFiles(&files_);
  }
  void TearDown() override { platform::SetFiles(nullptr); }
  void Put(const std::string& name) { ASSERT_EQ(files_.WriteFile("/plan/" + name, "x"), platform::dos::kOk); }
  platform::MemoryFileSystem files_;
};

// The other files take the data file's spelling on disk, whatever spelling the name came in:
// an Info run named "KLASSE 1.DAT" beside "Klasse 1.Dat" made "KLASSE 1.DIA", which the next
// station, naming the database as the disk does, never found.
TEST_F(FilesBesideTheDataFile, TakeTheDataFilesSpellingOnDisk) {
  Put("Klasse 1.Dat");
  struct Case {
    const char* given;
    const char* data;  // as given: messages name the file as the user typed it
  } const cases[] = {
      {"KLASSE 1.DAT", "KLASSE 1.DAT"},
      {"klasse 1", "klasse 1.DAT"},
      {"Klasse 1.Dat", "Klasse 1.Dat"},
      {"/plan/KLASSE 1", "/plan/KLASSE 1.DAT"},
  };
  for (const Case& c : cases) {
    const FileNames n = NamesOf(c.given);
    const std::string folder = std::string(c.given).starts_with("/plan/") ? "/plan/" : "";
    EXPECT_EQ(n.data, c.data) << c.given;
    EXPECT_EQ(n.index, folder + "Klasse 1.IX") << c.given;
    EXPECT_EQ(n.dialog, folder + "Klasse 1.DIA") << c.given;
    EXPECT_EQ(n.save, folder + "Klasse 1.SAV") << c.given;
    EXPECT_EQ(n.message, folder + "Klasse 1.MSG") << c.given;
  }
  // Without a data file nothing gives a spelling: the names stay as written.
  EXPECT_EQ(NamesOf("Neu").index, "Neu.IX");
  EXPECT_EQ(WrittenNamesOf("KLASSE 1").index, "KLASSE 1.IX");
}

// Files that an older program or a DOS station made in another case are used where they lie;
// where the data file's own spelling exists too, that one wins.
TEST_F(FilesBesideTheDataFile, UseTheFilesThatLieThereInAnotherCase) {
  Put("Klasse 1.Dat");
  Put("KLASSE 1.DIA");
  Put("Klasse 1.ix");
  Put("klasse 1.msg");
  Put("Klasse 1.SAV");
  Put("KLASSE 1.SAV");
  const FileNames n = NamesOf("klasse 1.dat");
  EXPECT_EQ(n.dialog, "KLASSE 1.DIA");
  EXPECT_EQ(n.index, "Klasse 1.ix");
  EXPECT_EQ(n.message, "klasse 1.msg");
  EXPECT_EQ(n.save, "Klasse 1.SAV");
}

// Two data files that differ only in case are two databases, each with its own files.
TEST_F(FilesBesideTheDataFile, TwoDataFilesDifferingInCaseKeepTheirOwnFiles) {
  Put("klasse.Dat");
  Put("KLASSE.DAT");
  EXPECT_EQ(NamesOf("klasse.Dat").index, "klasse.IX");
  EXPECT_EQ(NamesOf("KLASSE.DAT").index, "KLASSE.IX");
}

// A rebuild cut off after it set the data file aside: the save file is found in any case.
TEST_F(FilesBesideTheDataFile, WithoutADataFileTheOthersAreFoundWithoutRegardToCase) {
  Put("klasse.SAV");
  EXPECT_EQ(NamesOf("KLASSE.DAT").save, "klasse.SAV");
  EXPECT_EQ(NamesOf("KLASSE.DAT").dialog, "KLASSE.DIA");
}

}  // namespace
}  // namespace termello::isam
