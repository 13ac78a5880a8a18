// The terminal's character set from the locale: the C and POSIX locales write UTF-8, a real
// locale keeps its own set.
#include <gtest/gtest.h>

#include <langinfo.h>
#include <stdlib.h>

#include <array>
#include <clocale>
#include <optional>
#include <string>

#include "platform/temp_dir.hpp"
#include "platform/terminal_locale.hpp"

namespace termello::platform {
namespace {

TEST(TerminalLocale, OnlyTheAsciiOfTheCLocaleIsReplacedByUtf8) {
  struct Case {
    const char* ctype;
    const char* codeset;
    bool wantsUtf8;
  };
  const Case cases[] = {
      {"C", "ANSI_X3.4-1968", true},
      {"POSIX", "ANSI_X3.4-1968", true},
      {"C", "ASCII", true},
      {"en_US", "ANSI_X3.4-1968", true},  // a locale of plain ASCII has no umlauts either
      {"C.UTF-8", "UTF-8", false},
      {"de_DE.utf8", "utf8", false},
      {"de_DE", "ISO-8859-1", false},
      {"de_DE@euro", "ISO-8859-15", false},
      {"ru_RU.KOI8-R", "KOI8-R", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WantsUtf8Instead(c.ctype, c.codeset), c.wantsUtf8) << c.ctype;
  EXPECT_TRUE(IsUtf8Codeset("UTF-8"));
  EXPECT_TRUE(IsUtf8Codeset("utf8"));
  EXPECT_FALSE(IsUtf8Codeset("ISO-8859-1"));
}

// Sets the locale variables of the environment for one case and puts back the process's
// variables and locale afterwards.
class LocaleEnvironment {
 public:
  LocaleEnvironment() : saved_(std::setlocale(LC_ALL, nullptr)) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
      if (const char* v = std::getenv(kNames[i])) values_[i] = v;
  }
  ~LocaleEnvironment() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (values_[i]) setenv(kNames[i], values_[i]->c_str(), 1);
      else unsetenv(kNames[i]);
    }
    (void)std::setlocale(LC_ALL, saved_.c_str());  // the locale the process had, which exists
  }
  // Clears every variable of the locale, LOCPATH too.
  void Only(const char* lang) {
    for (const char* name : kNames) unsetenv(name);
    if (lang != nullptr) setenv("LANG", lang, 1);
  }
  // Locales are looked up in `folder` (glibc's LOCPATH).
  void LocalesIn(const std::string& folder) { setenv("LOCPATH", folder.c_str(), 1); }

 private:
  static constexpr std::array<const char*, 4> kNames = {"LANG", "LC_ALL", "LC_CTYPE", "LOCPATH"};
  std::string saved_;
  std::array<std::optional<std::string>, 4> values_;
};

TEST(TerminalLocale, WithoutALocaleOrWithAnUnknownOneTheTerminalGetsUtf8) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 here";
  for (const char* lang : {static_cast<const char*>(nullptr), "C", "POSIX", "xx_XX.NOSUCH", "C.UTF-8"}) {
    LocaleEnvironment env;
    env.Only(lang);
    EXPECT_EQ(SetUpTerminalLocale(), TerminalCharset::kUtf8) << (lang ? lang : "(unset)");
    EXPECT_TRUE(IsUtf8Codeset(nl_langinfo(CODESET))) << (lang ? lang : "(unset)");
  }
}

// The 8-bit locales are made for the test (localedef from Debian's locales), in a folder of its own.
TEST(TerminalLocale, AnEightBitLocaleKeepsItsCharacterSet) {
  const testing::TempDir folder("termello-locales");
  for (const char* set : {"ISO-8859-1", "ISO-8859-15"}) {
    const std::string make = "localedef -i de_DE -f " + std::string(set) + " '" + folder.Path() + "/de_DE." + set +
                             "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make de_DE." << set << " here";
    LocaleEnvironment env;
    env.Only(("de_DE." + std::string(set)).c_str());
    env.LocalesIn(folder.Path());
    EXPECT_EQ(SetUpTerminalLocale(), TerminalCharset::kEightBit) << set;
    EXPECT_EQ(std::string(nl_langinfo(CODESET)), set);
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), "de_DE." + std::string(set));
  }
}

}  // namespace
}  // namespace termello::platform
