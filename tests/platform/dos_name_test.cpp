// What the screen shows of a name, and which names keep the disk's bytes.
#include "platform/dos_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace termello::platform {
namespace {

// A name with a character CP437 lacks stays the disk's bytes for the files; the screen shows it
// readable. Shown as bytes it read "Pr├╝fungen ΓÇô Halbjahr.Dat" in the chooser.
TEST(ShownName, ShowsANameCp437CannotHoldReadable) {
  struct Case {
    const char* what;
    const char* name;   // in the program's spelling
    const char* shown;  // CP437
    bool diskBytes;
  } const cases[] = {
      {"ascii", "klasse.Dat", "klasse.Dat", false},
      {"cp437 umlaut", "Pr\x81" "fung.Dat", "Pr\x81" "fung.Dat", false},
      {"en dash", "Pr\xC3\xBC" "fungen \xE2\x80\x93 Halbjahr.Dat", "Pr\x81" "fungen - Halbjahr.Dat", true},
      {"euro", "Kasse 5\xE2\x82\xAC", "Kasse 5E", true},
      {"typographic apostrophe", "Lisa\xE2\x80\x99s Plan", "Lisa's Plan", true},
      {"e acute with a dash", "Caf\xC3\xA9 \xE2\x80\x94 1", "Caf\x82 - 1", true},
      {"no nearer form", "\xE6\x97\xA5\xE6\x9C\xAC.Dat", "??.Dat", true},
      // The current folder comes in CP437, a file chosen in it as the disk has it.
      {"cp437 folder, disk-byte file", "/home/\x9A" "bung/Pr\xC3\xBC" "fungen \xE2\x80\x93 Halbjahr.Dat",
       "/home/\x9A" "bung/Pr\x81" "fungen - Halbjahr.Dat", true},
      {"disk-byte folder, cp437 file", "/Plan \xE2\x80\x93 A/Kl\x84rchen.Dat", "/Plan - A/Kl\x84rchen.Dat", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownName(c.name), c.shown) << c.what;
    EXPECT_EQ(KeepsDiskBytes(c.name), c.diskBytes) << c.what;
    // The name itself is what goes to the system.
    if (c.diskBytes && std::string_view(c.what).find("cp437") == std::string_view::npos) {
      EXPECT_EQ(HostSpelling(c.name), c.name) << c.what;
    }
  }
}

// Each component of a path keeps its own spelling on the way to the disk and back.
TEST(HostSpelling, TakesEachComponentOfAPathInItsOwnSpelling) {
  struct Case {
    const char* what;
    const char* program;
    const char* host;
  } const cases[] = {
      {"all cp437", "/home/\x9A" "bung/Kl\x84rchen.Dat", "/home/\xC3\x9C" "bung/Kl\xC3\xA4rchen.Dat"},
      {"cp437 folder, disk-byte file", "/home/\x9A" "bung/Pr\xC3\xBC" "fungen \xE2\x80\x93 Halbjahr.Dat",
       "/home/\xC3\x9C" "bung/Pr\xC3\xBC" "fungen \xE2\x80\x93 Halbjahr.Dat"},
      {"disk-byte folder, cp437 file", "Plan \xE2\x80\x93 A\\Kl\x84rchen.Dat",
       "Plan \xE2\x80\x93 A\\Kl\xC3\xA4rchen.Dat"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostSpelling(c.program), c.host) << c.what;
    EXPECT_EQ(ProgramSpelling(c.host), c.program) << c.what;
  }
}

}  // namespace
}  // namespace termello::platform
