// The terminal's character set from the locale: the C and POSIX locales write UTF-8, a real
// locale keeps its own set.
#include <gtest/gtest.h>

#include <langinfo.h>
#include <stdlib.h>

#include <array>
#include <clocale>
#include <optional>
#include <string>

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
  void Only(const char* lang) {
    for (const char* name : kNames) unsetenv(name);
    if (lang != nullptr) setenv("LANG", lang, 1);
  }

 private:
  static constexpr std::array<const char*, 3> kNames = {"LANG", "LC_ALL", "LC_CTYPE"};
  std::string saved_;
  std::array<std::optional<std::string>, 3> values_;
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

TEST(TerminalLocale, AnEightBitLocaleKeepsItsCharacterSet) {
  LocaleEnvironment env;
  for (const char* lang : {"de_DE.ISO-8859-1", "de_DE", "de_DE@euro", "en_US.ISO-8859-1"}) {
    env.Only(lang);
    if (std::setlocale(LC_ALL, "") == nullptr || IsUtf8Codeset(nl_langinfo(CODESET))) continue;
    const std::string codeset = nl_langinfo(CODESET);
    EXPECT_EQ(SetUpTerminalLocale(), TerminalCharset::kEightBit) << lang;
    EXPECT_EQ(std::string(nl_langinfo(CODESET)), codeset) << lang;
    return;
  }
  GTEST_SKIP() << "no 8-bit locale installed";
}

}  // namespace
}  // namespace termello::platform
