// How the record operations store what the entry screen accepted: an add, a copy, or a replace
// (the new version added, then the old one deleted) that never loses a record (see
// record_command_store.hpp).
#include "records/record_command_store.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "isam/engine.hpp"
#include "isam/object_errors.hpp"
#include "platform/cp437.hpp"
#include "records/record_browser_env.hpp"
#include "records/record_command.hpp"
#include "records/record_command_hints.hpp"
#include "records/record_entry_env.hpp"
#include "records/record_reservation.hpp"
#include "records/workspace.hpp"

namespace termello::records::detail {

namespace {

constexpr auto kCopyQuestion = platform::Cp437("^ Datensatz KOPIEREN ? ");
constexpr int kCopyTopic = 64;

// The loaded record: its bytes as read (empty: none, the typed record is a new one) and its slot.
struct Loaded {
  std::vector<std::uint8_t> bytes;
  std::int32_t slot = 0;
  std::int32_t highestThen = 0;  // the highest record number at the load (0: not known)

  bool Present() const { return !bytes.empty(); }
  // The fileblock's current record, as it stands in the buffer.
  void Take(isam::Fileblock& fb) {
    const auto b = fb.RecordBytes();
    bytes.assign(b.begin(), b.end());
    slot = fb.CurrentRecord();
  }
};

enum class Replaced { kYes, kRefused, kNotStored, kBoth };

void Hint(Workspace& workspace, const std::string& reason, std::string_view consequence) {
  EnvShowHint(workspace, reason + std::string(consequence));
}

// The loaded record still stands in its slot as it was loaded; otherwise the reason why not.
// Under the group's write lock nobody can change it between this and its delete.
std::optional<std::string> StillAsLoaded(isam::Fileblock& fb, const Loaded& old) {
  if (fb.ReadRecord(old.slot) != 0) {
    const isam::ErrorEntry* e = fb.engine().ErrorList().Highest();
    const bool deleted = e != nullptr && e->number == isam::oerr::kRecordDeleted;
    std::string reason = EngineReason(fb.engine());
    // An edit stores the new version under a number above all there were, then deletes the old
    // one: gone with a newer record there, it was changed as the user sees it (a record deleted
    // while another station added one looks the same).
    if (deleted && old.highestThen > 0 && HighestNumber(fb) > old.highestThen) return std::string(ChangedElsewhere());
    return reason;
  }
  const auto now = fb.RecordBytes();
  if (now.size() != old.bytes.size() || !std::equal(now.begin() + 4, now.end(), old.bytes.begin() + 4))
    return std::string(ChangedElsewhere());
  return std::nullopt;
}

// The new record added, then the old one deleted: a crash between the two leaves both records,
// never neither (without SaveModus no journal joins them). A delete that fails takes the new
// record out again. `reason` is the engine's reason for anything short of kYes.
Replaced ReplaceInGroup(isam::Fileblock& fb, const TerminSatz& t, const Loaded& old, std::string& reason) {
  if (const auto changed = StillAsLoaded(fb, old)) {
    reason = *changed;
    return Replaced::kRefused;
  }
  if (AddWorking(fb, t) != 0) {
    reason = EngineReason(fb.engine());
    return Replaced::kNotStored;
  }
  const std::int32_t added = fb.CurrentRecord();
  std::optional<std::string> refused;
  if (fb.ReadRecord(old.slot) != 0) refused = EngineReason(fb.engine());
  else refused = DeleteLocked(fb, old.slot);
  if (!refused) {
    // The buffer holds the stored record again, as after any add (the calendar colours its day).
    // Reading it can fail only as reading anything can; the next read tells.
    (void)fb.ReadRecord(added);
    return Replaced::kYes;
  }
  reason = *refused;
  const bool takenBack = fb.ReadRecord(added) == 0 && fb.DeleteRecord(0) == 0;
  return takenBack ? Replaced::kNotStored : Replaced::kBoth;
}

Replaced Replace(Workspace& workspace, isam::Fileblock& fb, const TerminSatz& t, Loaded& old,
                 RecordReservation& reserved) {
  // Reserved since the entry screen opened, unless the screen was read-only or the files were
  // replaced on the disk meanwhile (closing them ended the lock): taken now, before the group's
  // write lock, in the files now there.
  if (!fb.RecordLocked(old.slot)) {
    if (const auto refused = reserved.Take(fb, old.slot)) {
      Hint(workspace, *refused, ChangeNotStored());
      return Replaced::kNotStored;
    }
  }
  // One change for a crash in SaveModus: the next opening finds the old record or the new one,
  // never both or neither. On a shared database the group holds the write lock, so the hints
  // wait for its end.
  if (fb.BeginChanges() != 0) {
    Hint(workspace, EngineReason(fb.engine()), ChangeNotStored());
    return Replaced::kNotStored;
  }
  std::string reason;
  const Replaced r = ReplaceInGroup(fb, t, old, reason);
  if (fb.EndChanges() != 0) {
    // The group was undone as a whole: the old record stands as it was loaded.
    Hint(workspace, EngineReason(fb.engine()), ChangeNotStored());
    return Replaced::kNotStored;
  }
  switch (r) {
    case Replaced::kYes: break;
    case Replaced::kRefused: Hint(workspace, reason, StoreAsNew()); break;
    case Replaced::kNotStored: Hint(workspace, reason, ChangeNotStored()); break;
    case Replaced::kBoth: Hint(workspace, reason, BothKept()); break;
  }
  return r;
}

// The record of an edit reserved, as it is stored now; otherwise the hint says why and the
// entry screen stays closed. What the caller loaded may be older than the reservation: another
// station may have stored its edit just before.
bool Reserve(Workspace& workspace, isam::Fileblock& fb, const Loaded& old, RecordReservation& reserved) {
  if (const auto refused = reserved.Take(fb, old.slot)) {
    EnvShowHint(workspace, *refused);
    return false;
  }
  if (const auto changed = StillAsLoaded(fb, old)) {
    reserved.Release();
    EnvShowHint(workspace, *changed);
    return false;
  }
  return true;
}

}  // namespace

int AddWorking(isam::Fileblock& fb, const TerminSatz& t) {
  if (const int v = fb.ClearRecord(); v != 0) return v;
  ToStored(t, fb.Record());
  return fb.AddRecord();
}

std::optional<std::string> DeleteLocked(isam::Fileblock& fb, std::int32_t slot) {
  const int v = fb.DeleteRecord(2);
  // Mode 2 then reads the first record; when only that fails (no record left), the delete was
  // made: the loaded record is no longer current.
  if (v == 0 || fb.CurrentRecord() != slot) return std::nullopt;
  return EngineReason(fb.engine());
}

std::optional<std::string> DeleteRefusal(isam::Fileblock& fb, std::int32_t slot) {
  // A station that is editing the record holds its lock: it is not deleted under its hands.
  RecordReservation reserved;
  if (auto refused = reserved.Take(fb, slot)) return refused;
  return DeleteLocked(fb, slot);
}

bool DeleteLoaded(Workspace& workspace, isam::Fileblock& fb, std::int32_t slot, std::string_view consequence) {
  const auto refused = DeleteRefusal(fb, slot);
  if (refused) Hint(workspace, *refused, consequence);
  return !refused;
}

StoreResult EnterAndStore(Workspace& workspace, isam::Fileblock& fb, TerminSatz& t, const EntryScreenSetup& screen,
                          bool edit) {
  StoreResult result;
  Loaded old;
  RecordReservation reserved;  // held until the entry screen closes for good, whichever way
  if (edit) {
    old.Take(fb);
    old.highestThen = HighestNumber(fb);
    if (!screen.readOnly && !Reserve(workspace, fb, old, reserved)) return result;
  }
  bool fromCaller = edit;
  for (;;) {
    if (RunRecordEntry(workspace, fromCaller, t, screen.title, screen.readOnly, false, screen.defaultDate) != 1)
      return result;
    fromCaller = true;  // from now on the record typed stays on the screen
    // A copy question that could not be put is no Nein: nothing is replaced, nothing stored.
    const toolkit::Answer copy =
        old.Present() ? EnvAskYesNo(workspace, kCopyQuestion, false, kCopyTopic) : toolkit::Answer::kJa;
    if (copy == toolkit::Answer::kNone) return result;
    const bool replace = copy == toolkit::Answer::kNein;
    // The new version is stored before the old one goes, so a replace too needs a number
    // above the highest.
    if (AddWouldOverflow(fb)) {
      EnvShowHint(workspace, DatabaseFullHint());
      continue;
    }
    if (!replace) {
      if (AddWorking(fb, t) == 0) {
        result.stored = true;
        return result;
      }
      Hint(workspace, EngineReason(fb.engine()), NotStored());
      // The loaded record is current again for the next attempt (another station may have
      // changed it meanwhile: the copy then starts from what is stored now).
      if (old.Present() && fb.ReadRecord(old.slot) == 0) {
        old.Take(fb);
      } else {
        old = Loaded{};
        reserved.Release();
      }
      continue;
    }
    switch (Replace(workspace, fb, t, old, reserved)) {
      case Replaced::kYes: result.stored = result.oldGone = true; return result;
      case Replaced::kRefused:
        // Changed or deleted at another station: what the user typed is shown again, and
        // storing it now adds it as a new record.
        old = Loaded{};
        reserved.Release();
        break;
      case Replaced::kNotStored: break;  // the loaded record stands as it was
      case Replaced::kBoth: result.stored = true; return result;
    }
  }
}

}  // namespace termello::records::detail
