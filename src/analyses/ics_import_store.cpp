// The import's store through the engine (see ics_import_store.hpp).
#include "analyses/ics_import_store.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "analyses/ics_engine.hpp"
#include "isam/dialog_file.hpp"
#include "isam/file_names.hpp"
#include "isam/object_errors.hpp"
#include "platform/heap_budget.hpp"
#include "records/build_key.hpp"
#include "records/record_command.hpp"
#include "records/termin_file.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {

namespace {

using namespace ics_engine;

constexpr std::string_view kKeyDatePicture = "yyyy.mm.dd";

// The date part of the date key: the records of one day are found together.
std::string DateKeyOf(const records::TerminSatz& r) {
  const auto day = toolkit::DateTextToDayNumber(r.Datum());
  return day ? toolkit::DayNumberToDateText(*day, kKeyDatePicture) : std::string();
}

// Stations working on the database now lay the dialog file out for the network: the import is
// one more of them, whatever the command line says. Otherwise, as the planner, /N decides.
bool Network(isam::Engine& engine, std::string_view engineName, bool commandLine) {
  return ShapeOf(engine, engineName) == isam::DialogOnDisk::kStations || commandLine;
}

}  // namespace

IcsImportStore::IcsImportStore(isam::Engine& engine, std::string engineName, const records::NamesTables& names,
                               const IcsStoreOptions& options)
    : engine_(engine), engineName_(std::move(engineName)), names_(names), options_(options) {}

IcsImportStore::~IcsImportStore() {
  fb_.reset();
  if (started_) (void)isam::EngineExit(engine_);  // the fileblock is gone: nothing an error could concern
  engine_.SetStopHandler({});
  engine_.SetDumpSink({});
}

bool IcsImportStore::Shared() const { return fb_ != nullptr && fb_->Shared(); }

IcsOpenFailure IcsImportStore::Open() {
  engine_.SetStopHandler([] {});
  engine_.SetDumpSink([](std::string_view) {});
  const bool network = Network(engine_, engineName_, options_.network);
  const auto keep = static_cast<std::int32_t>(static_cast<std::int64_t>(platform::Heap().Free()) - kKeepForProgram);
  started_ = isam::EngineInit(engine_, network ? kNovell : kNoNet, keep, kDosHandles) == 0;
  if (!started_) {
    number_ = isam::DisplayedNumber(LastRawNumber(engine_));
    return IcsOpenFailure::kEngine;
  }
  isam::FileblockSetup setup = records::TerminFileSetup("ICS", engineName_, names_);
  setup.createIfMissing = false;
  setup.readOnly = options_.dryRun;
  setup.saveModus = options_.saveModus && !options_.dryRun;
  setup.net = true;  // network locking whenever the engine runs for a network, as the planner
  setup.retryLimit = kRetryLimit;
  fb_ = std::make_unique<isam::Fileblock>(engine_, std::move(setup));
  auto failed = [this](IcsOpenFailure f) {
    number_ = isam::DisplayedNumber(LastRawNumber(engine_));
    return f;
  };
  if (isam::ErrorValue(engine_) != 0 || records::DefineTerminKeys(*fb_) != 0) return failed(IcsOpenFailure::kOpen);
  // Nothing to create, rebuild or undo here: that is the planner's, with the user at the screen.
  // A lock held elsewhere has been waited for when its question comes.
  if (fb_->SetRetryQuestion([](std::string_view, std::uint8_t) { return false; }, kRetryLimit) != 0)
    return failed(IcsOpenFailure::kOpen);
  if (fb_->FileLen() < 1 || isam::ErrorValue(engine_) != 0)
    return failed(IsLockNumber(LastRawNumber(engine_)) ? IcsOpenFailure::kLocked : IcsOpenFailure::kOpen);
  return IcsOpenFailure::kNone;
}

IcsStored IcsImportStore::Failed() {
  number_ = isam::DisplayedNumber(LastRawNumber(engine_));
  return IcsStored::kFailed;
}

bool IcsImportStore::Present(const records::TerminSatz& record, bool& present) {
  present = false;
  const std::string prefix = DateKeyOf(record) + "/";
  std::vector<std::int32_t> refs;
  std::string text = prefix;
  std::int32_t ref = 0;
  int v = fb_->SearchKey(records::kDatumKey, text, ref, +1);
  while (v == 0 && text.compare(0, prefix.size(), prefix) == 0) {
    refs.push_back(ref);
    v = fb_->NextKey(records::kDatumKey, ref, text);
  }
  if (v > 1) return false;  // 1: no key after it, the end of the index
  for (const std::int32_t r : refs) {
    if (fb_->ReadRecord(r) != 0) return false;
    const records::TerminSatz there = records::FromStored(fb_->Record(), records::KindOptions{});
    if (there.Fach() == record.Fach() && records::IsStoredTermin(fb_->Record()) == record.IstTermin() &&
        there.Themen() == record.Themen()) {
      present = true;
      return true;
    }
  }
  return true;
}

IcsStored IcsImportStore::StoreInGroup(const records::TerminSatz& record) {
  bool present = false;
  if (!Present(record, present)) return Failed();
  if (present) return IcsStored::kPresent;
  if (records::AddWouldOverflow(*fb_)) return IcsStored::kFull;
  if (fb_->ClearRecord() != 0) return Failed();
  records::ToStored(record, fb_->Record());
  if (fb_->AddRecord() != 0) return Failed();
  return IcsStored::kNew;
}

IcsStored IcsImportStore::Store(const records::TerminSatz& record) {
  if (DateKeyOf(record).empty()) return IcsStored::kFailed;
  if (options_.dryRun) {
    bool present = false;
    if (!Present(record, present)) return Failed();
    const Identity id{DateKeyOf(record), record.Fach(), record.IstTermin(), record.Themen()};
    if (present || !planned_.insert(id).second) return IcsStored::kPresent;
    return IcsStored::kNew;
  }
  // One change: the test and the add under one write lock, one journal in SaveModus.
  if (fb_->BeginChanges() != 0) return Failed();
  const IcsStored stored = StoreInGroup(record);
  if (fb_->EndChanges() != 0) return Failed();  // undone as a whole: nothing of it stored
  return stored;
}

}  // namespace termello::analyses
