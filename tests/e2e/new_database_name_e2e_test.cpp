// Neu in a real terminal with a name as a Linux user types it: longer than the field, with blanks
// and an umlaut. The field scrolls inside the box, the folder then holds the data file under the
// whole name in UTF-8, the database opens, and Neu with the same name asks with the whole name.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "planner_steps.hpp"
#include "tmux_in_utf8.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;


std::vector<std::string> KlasseName() {
  std::vector<std::string> keys = Typed("Klasse 10b Pr");
  keys.push_back("\xC3\xBC");  // ü
  Add(keys, Typed("fungen"));
  return keys;
}

TEST(NewDatabaseNameE2eTest, AWholeNameWithBlanksAndAnUmlautBecomesTheDataFilesName) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  const TmuxInUtf8 utf8;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  const fs::path folder = fs::canonical(dir.path());
  TmuxSession s(dir.path(), "/O", 25, "env -u LC_ALL LANG=C.UTF-8");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();

  s.Keys({"D", "Enter"});
  Answer(s, "> Neue Datenbank <", KlasseName());
  // The box keeps its width: the name's end in the field's 8 columns, then ".DAT".
  ASSERT_TRUE(s.WaitFor("  > üfungen .DAT")) << s.Screen();
  s.Keys({"Home"});
  ASSERT_TRUE(s.WaitFor("  > Klasse 1.DAT")) << s.Screen();
  s.Keys({"Enter"});
  Answer(s, "Wollen Sie wählbar Klausuren und Termine", {"j"});
  Answer(s, "Vorauswahl auf Klausur ?", {"n"});
  Answer(s, "Datenbank im SaveModus bearbeiten ?", {"n"});
  // A new database is a copy of the template without an index.
  Answer(s, "Index defekt, gelöscht oder ungültig. Neuaufbau ?", {"j"});
  LeaveBrowser(s);

  // The name as UTF-8 bytes on disk, the template's copy under it.
  const fs::path data = folder / "Klasse 10b Pr\xC3\xBC" "fungen.Dat";
  EXPECT_TRUE(fs::is_regular_file(data)) << "no " << data;
  EXPECT_GE(fs::file_size(data), fs::file_size(folder / "Start.dat"));
  EXPECT_FALSE(fs::exists(folder / "Klasse 1.Dat"));

  // The same name again: the question names the whole file, Nein keeps it.
  s.Keys({"D", "Enter"});
  Answer(s, "> Neue Datenbank <", KlasseName());
  s.Keys({"Enter"});
  Answer(s, "Datenbank: Klasse 10b Prüfungen.Dat besteht schon !", {"n"});
  BackInMenu(s);
  EXPECT_TRUE(fs::is_regular_file(data));
  EndFromMenu(s);
}

}  // namespace
}  // namespace termello::e2e
