// Storing imported records through the engine, beside running planners, without storing an
// event twice.
//
// Contract:
// - Open starts the engine for the import and opens the database as the planner would, but
//   never creates, rebuilds or undoes anything: every question of the engine is answered Nein,
//   and its stop and dump stay quiet (a failure comes back as the engine's number). The import
//   is a station of the network when the dialog file is laid out for the network's stations or
//   the command line says /N; a single user otherwise. A dry run opens the files read-only.
// - Store makes each record one change: under the write lock of a shared database (so that the
//   test for the same record and the add see the same file), and in SaveModus one crash-safe
//   change with its own journal. The same record is one of the same date, subject, kind and topic
//   (found through the date key); it is not stored again. An add that would number a record
//   10000 or more is refused (kFull), as the planner refuses it. A dry run stores nothing but
//   remembers what it would have stored, so that a file that has an event twice counts it once.
// - The destructor closes the files and ends the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "isam/error_numbers.hpp"
#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "records/names_tables.hpp"
#include "records/termin_satz.hpp"

namespace termello::analyses {

struct IcsStoreOptions {
  bool network = false;  // /N
  bool saveModus = false;
  bool dryRun = false;
};

enum class IcsOpenFailure { kNone, kEngine, kOpen, kLocked };
enum class IcsStored { kNew, kPresent, kFailed, kFull };

class IcsImportStore {
 public:
  // The store opens the database on `engine`, which it starts and ends itself; the subject key is
  // built with `names`, the names the planner works with on that database.
  IcsImportStore(isam::Engine& engine, std::string engineName, const records::NamesTables& names,
                 const IcsStoreOptions& options);
  ~IcsImportStore();
  IcsImportStore(const IcsImportStore&) = delete;
  IcsImportStore& operator=(const IcsImportStore&) = delete;

  [[nodiscard]] IcsOpenFailure Open();
  [[nodiscard]] IcsStored Store(const records::TerminSatz& record);
  // The engine's number (as displayed) of the last failure; 0 when there was none.
  isam::ErrorNumber LastNumber() const { return number_; }
  bool Shared() const;

 private:
  using Identity = std::tuple<std::string, std::uint8_t, bool, std::string>;  // date, Fach, kind, Themen
  [[nodiscard]] bool Present(const records::TerminSatz& record, bool& present);
  [[nodiscard]] IcsStored StoreInGroup(const records::TerminSatz& record);
  IcsStored Failed();

  isam::Engine& engine_;
  std::string engineName_;
  records::NamesTables names_;
  IcsStoreOptions options_;
  bool started_ = false;
  std::unique_ptr<isam::Fileblock> fb_;
  std::set<Identity> planned_;  // a dry run's records
  isam::ErrorNumber number_ = 0;
};

}  // namespace termello::analyses
