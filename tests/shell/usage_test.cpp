// The usage text, byte for byte as standard output receives it (UTF-8).
#include <gtest/gtest.h>

#include <sstream>

#include "platform/cp437.hpp"
#include "shell/usage.hpp"

namespace termello::shell {
namespace {

// The whole string is compared, so blank lines, the leading newline and the blank before the last
// newline all count. The version goes in as CP437, like the rest of the text before output.
TEST(Usage, StandardOutputGetsTheExactUtf8Text) {
  std::ostringstream out;
  ShowUsage(out, platform::Cp437("Version 1.4 P"));
  // UTF-8 bytes are written as escapes. A hex escape takes in every hex digit after it, so a
  // changed word must not continue with 0-9 or a-f directly behind one without splitting the
  // literal.
  const char* expected =
      "\n"
      "Termello Version 1.4 P\n"
      "========================\n"
      "\n"
      "Aufruf 'Termello /Netz [/NOEMS] [ReadOnly] [Info:DBName]'\n"
      "\n"
      "Der Parameter Netz mu\xC3\x9F angegeben werden und kann folgende Werte annehmen:\n"
      "\n"
      "/O                       Kein Netz\n"
      "/N                       Novell-Netz\n"
      "/M                       Microsoft-Netz (oder kompatibel)\n"
      "\n"
      "ReadOnly                 Nur Lese-Modus, KEINE \xC3\x84nderungen m\xC3\xB6glich !\n"
      "Info:DBName              Ruft aktuelle Termine ab\n"
      "                         => z.B. in Autoexec verwendbar !\n"
      "                         DBName mit Pfad angeben !\n"
      "\n"
      "Der zweite Parameter ist optional. Wenn /NoEms angegeben wird,\n"
      "wird EMS f\xC3\xBCr den Pagebuffer nicht verwendet.\n"
      "Der Parameter ReadOnly/Info mu\xC3\x9F als 2. Parameter stehen !\n"
      "(Bei Protected-Mode-Prog. wird f\xC3\xBCr Pagebuffer HEAP verwendet) \n";
  EXPECT_EQ(out.str(), expected);
}

// The line is two characters longer than the title: "Termello V2" has 11, so 13 signs follow. In
// the full text above, 22 give 24.
TEST(Usage, UnderlineFollowsTheVersionText) {
  const std::string t = UsageText("V2");
  EXPECT_NE(t.find("\nTermello V2\n=============\n"), std::string::npos);
}

TEST(Usage, TextItselfIsCp437) {
  // The umlauts are single CP437 bytes until the text reaches standard output.
  const std::string t = UsageText("Version 1.4 P");
  // 0xE1 is the ß of CP437, which ShowUsage() writes as the two bytes C3 9F.
  EXPECT_NE(t.find("mu\xE1 angegeben"), std::string::npos);
}

}  // namespace
}  // namespace termello::shell
