// A rebuild of a shared database has it to itself (D14). It sets the data file aside and makes new
// files; a station that still had the old ones open would go on writing into the set-aside file
// and lose every change (and a station opening meanwhile would open half-made files). So before
// anything is renamed, in a network mode:
//   1. the dialog file is opened (made with its filler byte when missing: the lock needs a file
//      that every station opens under this name);
//   2. a station that has the database open (its presence byte locked) is refused at once with
//      10470; then the open mutex is taken as an open takes it (3072 ms; a station inside its
//      open holds it only for that long): 10355 when it stays held;
//   3. the presence bytes of every station are locked at once, with no waiting: a station that
//      has the database open holds its byte from open to close, so a refusal means another
//      station has it open: 10470, nothing changed;
//   4. the dialog file is cut to its filler byte: a journal or station slots there belong to the
//      files being replaced (the rebuild used to delete the file for that reason; the claim must
//      keep it, or a station could make a new one and open beside the rebuild).
// The claim holds the mutex and every presence byte until it is released (end of the rebuild,
// after the save file is gone): a station that tries to open meanwhile waits for the mutex and
// gets 10355, never a file of the rebuild. The rebuild then makes and opens its files without
// touching the dialog file (OpenFlags::leaveDialogFile).
// In mode NoNet no other station exists: the claim does nothing and holds nothing.
#pragma once

#include <memory>
#include <string_view>

#include "isam/error_numbers.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

class Engine;

class RebuildClaim {
 public:
  // Takes its dialog file on the files of `engine`, in its network mode.
  explicit RebuildClaim(Engine& engine) : engine_(engine) {}
  ~RebuildClaim() { Release(); }
  RebuildClaim(const RebuildClaim&) = delete;
  RebuildClaim& operator=(const RebuildClaim&) = delete;

  // Steps 1 to 4 for fileblock `name` ("data;index[;save]"). 0, 10355, 10470 or the DOS failure's
  // number, recorded in the EngineErrorState; on failure nothing is held.
  [[nodiscard]] ErrorNumber Take(std::string_view name);
  // True while the claim holds the dialog file (a network mode): the rebuild leaves it alone.
  bool Holds() const { return dialog_ != nullptr; }
  void Release();

 private:
  Engine& engine_;
  std::unique_ptr<platform::File> dialog_;
  bool mutexHeld_ = false;
  bool presenceHeld_ = false;
};

// Whether another station has fileblock `name` open, asked without a claim: for the question
// before a rebuild at the open, so that it is not asked when the rebuild would be refused.
bool OtherStationHasOpen(Engine& engine, std::string_view name);

}  // namespace termello::isam
