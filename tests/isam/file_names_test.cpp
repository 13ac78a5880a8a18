// File-name rules: the ";" split, blank removal, the extension rule and the 64-character limit.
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

// The cut keeps the extension: cutting it off instead gave the data, index and dialog file of a
// long name one and the same file (MakeFileBlock then wrote the index over the data file).
TEST(FileNames, ResultIsCutTo64CharactersKeepingTheExtension) {
  EXPECT_EQ(WithExtension(std::string(70, 'A'), "DAT"), std::string(60, 'A') + ".DAT");
  EXPECT_EQ(WithExtension(std::string(61, 'B'), "DAT"), std::string(60, 'B') + ".DAT");
  EXPECT_EQ(WithExtension(std::string(61, 'B'), "IX"), std::string(61, 'B') + ".IX");
  EXPECT_EQ(WithExtension(std::string(60, 'B'), "DAT"), std::string(60, 'B') + ".DAT");
  EXPECT_EQ(WithExtension(std::string(62, 'C') + ".OLD", "DAT"), std::string(60, 'C') + ".DAT");
  for (std::size_t length : {60u, 61u, 62u, 63u, 64u, 70u, 200u}) {
    const FileNames n = NamesOf(std::string(length, 'N'));
    const std::string all[] = {n.data, n.index, n.dialog, n.save, n.message};
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_LE(all[i].size(), kMaxDosNameLength) << length;
      for (std::size_t j = i + 1; j < 5; ++j) EXPECT_NE(all[i], all[j]) << length;
    }
  }
}

TEST(FileNames, SplitAtSemicolonsAfterRemovingBlanks) {
  struct Case {
    const char* name;
    const char* data;
    const char* index;
    const char* save;
  } const cases[] = {
      {"TERMIN", "TERMIN", "TERMIN", ""},
      {" MEINE DB ", "MEINEDB", "MEINEDB", ""},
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
  EXPECT_EQ(n.data, "Daten\\Schule1.DAT");
  EXPECT_EQ(n.index, "Index\\S1.IX");
  EXPECT_EQ(n.dialog, "Daten\\Schule1.DIA");
  EXPECT_EQ(n.save, "Daten\\Schule1.SAV");
  EXPECT_EQ(n.message, "Daten\\Schule1.MSG");
  EXPECT_FALSE(n.separateSave);

  const FileNames s = NamesOf("A.Dat;A;B:\\SAVE");
  EXPECT_EQ(s.data, "A.DAT");
  EXPECT_EQ(s.save, "B:\\SAVE.SAV");
  EXPECT_TRUE(s.separateSave);
}

}  // namespace
}  // namespace termello::isam
