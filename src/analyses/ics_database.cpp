// The export's reading of a database and its names (see ics_database.hpp).
#include "analyses/ics_database.hpp"

#include <memory>

#include "analyses/record_walk.hpp"
#include "isam/fileblock.hpp"
#include "isam/object_errors.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"

namespace termello::analyses {

namespace {

constexpr std::uint8_t kNovell = 1;
constexpr std::uint8_t kNoNet = 0;
constexpr std::int32_t kKeepForProgram = 500000;
constexpr std::uint16_t kDosHandles = 13;
constexpr std::uint16_t kRetryLimit = 32;  // as the planner gives every fileblock
constexpr std::string_view kNamesFile = "Termello.loc";

isam::ErrorNumber LastRawNumber() {
  const isam::ErrorEntry* e = isam::TheErrorList().Highest();
  return e != nullptr ? e->number : 0;
}
isam::ErrorNumber LastNumber() { return isam::DisplayedNumber(LastRawNumber()); }

// The engine's stop and dump kept quiet while the reading runs; the engine ended at the end.
class QuietEngine {
 public:
  explicit QuietEngine(bool network) {
    isam::SetStopHandler([] {});
    isam::SetDumpSink([](std::string_view) {});
    const auto keep = static_cast<std::int32_t>(static_cast<std::int64_t>(platform::Heap().Free()) - kKeepForProgram);
    started_ = isam::EngineInit(network ? kNovell : kNoNet, keep, kDosHandles) == 0;
  }
  ~QuietEngine() {
    if (started_) (void)isam::EngineExit();  // nothing is left open that an error could concern
    isam::SetStopHandler({});
    isam::SetDumpSink({});
  }
  QuietEngine(const QuietEngine&) = delete;
  QuietEngine& operator=(const QuietEngine&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

isam::FileblockSetup ReadOnlySetup(std::string_view engineName, bool network) {
  isam::FileblockSetup setup = records::TerminFileSetup("ICS", std::string(engineName));
  setup.createIfMissing = false;
  setup.readOnly = true;
  setup.net = network;
  setup.retryLimit = kRetryLimit;
  return setup;
}

IcsRead Failed(IcsReadFailure failure) {
  IcsRead r;
  r.failure = failure;
  r.number = LastNumber();
  return r;
}

// The walk under the read lock of a shared database (the object layer would take it for each of
// its reads alone otherwise).
IcsRead ReadAll(isam::Fileblock& fb) {
  const bool shared = fb.Shared();
  if (shared && fb.ReadLockFileBlock() != 0) return Failed(IcsReadFailure::kLocked);
  IcsRead r;
  const WalkEnd end = RecordWalk(fb, [&r](isam::Fileblock& f) {
    StoredRecord s{};
    std::copy_n(f.Record(), s.size(), s.begin());
    r.records.push_back(s);
    return true;
  });
  if (end == WalkEnd::kReadFailed) r = Failed(IcsReadFailure::kRead);
  if (shared && fb.UnlockFileBlock() != 0 && r.failure == IcsReadFailure::kNone) r = Failed(IcsReadFailure::kLocked);
  return r;
}

bool ReadNames(const std::string& file, records::NamesTables& names) {
  platform::FileSystem& fs = platform::Files();
  if (!fs.Exists(file)) return false;
  auto opened = fs.Open(file, platform::OpenMode::kRead);
  if (!opened.ok()) return false;
  std::string bytes(records::kNamesFileSize, '\0');
  const auto got = opened.value->ReadAt(0, bytes.data(), bytes.size());
  (void)opened.value->Close();  // read only: nothing to lose in closing
  if (!got.ok()) return false;
  bytes.resize(got.value);
  records::DisplayBytes display;
  return records::DecodeNamesFile(bytes, display, names);
}

}  // namespace

IcsRead ReadDatabaseForIcs(std::string_view engineName, bool network) {
  const QuietEngine engine(network);
  if (!engine.started()) return Failed(IcsReadFailure::kEngine);
  auto fb = std::make_unique<isam::Fileblock>(ReadOnlySetup(engineName, network));
  if (isam::ErrorValue() != 0 || records::DefineTerminKeys(*fb) != 0) return Failed(IcsReadFailure::kOpen);
  // Read-only: no question has an answer that could help (a rebuild, a file to create, a journal
  // to undo all write); a lock held elsewhere has been waited for already when it is asked.
  if (fb->SetRetryQuestion([](std::string_view, std::uint8_t) { return false; }, kRetryLimit) != 0)
    return Failed(IcsReadFailure::kOpen);
  if (fb->FileLen() < 1 || isam::ErrorValue() != 0) {
    const isam::ErrorNumber n = LastRawNumber();
    const bool locked = isam::ErrorClass(n) == 2 && n != isam::err::kPathNotFound && n != isam::err::kDriveNotReady;
    return Failed(locked ? IcsReadFailure::kLocked : IcsReadFailure::kOpen);
  }
  IcsRead r = ReadAll(*fb);
  fb.reset();
  return r;
}

IcsNamesSource IcsNames(std::string_view databaseFile) {
  IcsNamesSource source;
  std::vector<std::string> candidates;
  const std::size_t slash = databaseFile.find_last_of("/\\");
  if (slash != std::string_view::npos) candidates.push_back(std::string(databaseFile.substr(0, slash + 1)) + std::string(kNamesFile));
  candidates.push_back(std::string(kNamesFile));
  for (const std::string& file : candidates) {
    records::NamesTables names = records::BuiltInNames();
    if (ReadNames(file, names)) {
      source.names = names;
      source.file = file;
      return source;
    }
  }
  source.names = records::BuiltInNames();
  return source;
}

}  // namespace termello::analyses
