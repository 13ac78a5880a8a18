// File-name rules: the ";" split, the extension rule, and names kept whole.
#include "isam/file_names.hpp"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace termello::isam
