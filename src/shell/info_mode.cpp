// Info mode's sequence on an open screen.
#include "shell/info_mode.hpp"

#include "isam/fileblock.hpp"
#include "shell/names_file.hpp"
#include "shell/open_database.hpp"
#include "shell/rebuild_window.hpp"

namespace termello::shell {

void RunInfoMode(std::string_view dbName) {
  ReadNamesFile(false);
  OpenDatabase(dbName);
  if (isam::Fileblock* fb = Database()) {
    fb->SetProgressCallback([](std::string_view name, std::uint8_t phase, std::uint16_t key,
                               std::int32_t oldRef, std::int32_t newRef, const std::uint8_t*,
                               std::uint16_t length) {
      RebuildProgress(name, phase, static_cast<std::int16_t>(key), oldRef, newRef, 0, 0, length);
    });
    // The files open here, which is where the engine asks about a missing index or file. The list
    // of the current appointments is the analyses' part; it is shown here once they exist.
    fb->FileLen();
  }
  CloseDatabase();
}

}  // namespace termello::shell
