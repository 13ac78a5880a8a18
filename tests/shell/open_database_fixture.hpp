// Scenarios of the database selection: the shell fixture (headless screen, fixed clock, files in
// memory) with the template Start.dat in the current directory, the engine's stop caught instead
// of ending the test, and the selection's globals back to their initial values.
#pragma once

#include <string>

#include "isam/object_errors.hpp"
#include "platform/bios_keys.hpp"
#include "platform/file_system.hpp"
#include "shell/open_database.hpp"
#include "shell/option_file.hpp"
#include "shell/recent_list.hpp"
#include "shell/shell_globals.hpp"
#include "shell_fixture.hpp"

namespace termello::shell::testing {

// The template as the build makes it: FirstFree -1, nothing free or allocated, record length
// 238, 4 keys, clean; the rest of slot 0 zero.
inline std::string TemplateBytes() {
  std::string b(238, '\0');
  const unsigned char head[21] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0, 0, 0, 4, 0, 0, 0, 0};
  for (int i = 0; i < 21; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(head[i]);
  return b;
}

inline platform::KeyCode K(char c) { return platform::KeyForChar(static_cast<std::uint8_t>(c)); }

class DatabaseFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    EXPECT_EQ(files_.WriteFile("Start.dat", TemplateBytes()), 0);
    engine_.SetStopHandler([this] { ++stops_; });
    engine_.SetDumpSink([](std::string_view) {});
    session.settings = ShellGlobals{};
    session.options = DatabaseOptions{};
    session.recent = RecentEntries{};
    session.selection = DatabaseSelection{};
    // The selection's scenarios end at the opened database: its screen only opens the files.
    SetDatabaseScreen(session, [this](isam::Fileblock& fb, std::string_view name) { OpenFilesOnly(session, fb, name); });
  }
  void TearDown() override {
    SetDatabaseScreen(session, {});
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
    ShellFixture::TearDown();
  }
  std::string File(std::string_view name) { return files_.ReadFile(name).value_or("<none>"); }
  bool Has(std::string_view name) { return files_.Exists(name); }
  // The text of every snapshot, to find a box that was on the screen at some key.
  bool Showed(const std::string& utf8) {
    for (std::size_t i = 0; i < Term().snapshots.size(); ++i)
      if (Term().snapshots[i].Dump().find(utf8) != std::string::npos) return true;
    return false;
  }
  int stops_ = 0;
};

}  // namespace termello::shell::testing
