// Info mode's sequence on an open screen.
#include "shell/info_mode.hpp"

#include "isam/fileblock.hpp"
#include "shell/message_boxes.hpp"
#include "shell/names_file.hpp"
#include "shell/open_database.hpp"

namespace termello::shell {

bool RunInfoMode(std::string_view dbName) {
  ReadNamesFile(false);
  OpenDatabase(dbName);
  FilesOpening opened = FilesOpening::kFailed;
  if (isam::Fileblock* fb = Database()) {
    // The files open here, which is where the engine asks about a missing index or file. The list
    // of the current appointments is the analyses' part; it is shown here once they exist.
    opened = OpenDatabaseFiles(*fb);
    if (opened == FilesOpening::kFailed) ShowHint(0, FailedOpeningHint());
  }
  CloseDatabase();
  if (opened == FilesOpening::kRebuildDeclined) ShowHint(0, UnusableWithoutRebuildHint());
  return opened == FilesOpening::kOpen;
}

}  // namespace termello::shell
