// The export's reading of a database and its names (see ics_database.hpp).
#include "analyses/ics_database.hpp"

#include <algorithm>
#include <memory>
#include <span>

#include "analyses/ics_engine.hpp"
#include "analyses/record_walk.hpp"
#include "isam/data_file_scan.hpp"
#include "isam/dialog_file.hpp"
#include "isam/engine.hpp"
#include "isam/file_names.hpp"
#include "isam/fileblock.hpp"
#include "isam/object_errors.hpp"
#include "isam/page_buffer.hpp"
#include "platform/clock.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"

namespace termello::analyses {

namespace {

using namespace ics_engine;

constexpr std::string_view kNamesFile = "Termello.loc";
constexpr int kJournalAttempts = 6;
constexpr std::uint32_t kJournalWaitMs = 500;

isam::ErrorNumber LastNumber(const isam::Engine& engine) { return isam::DisplayedNumber(LastRawNumber(engine)); }

// The engine's stop and dump kept quiet while the reading runs; the engine ended at the end.
class QuietEngine {
 public:
  QuietEngine(isam::Engine& engine, bool network) : engine_(engine) {
    engine_.SetStopHandler([] {});
    engine_.SetDumpSink([](std::string_view) {});
    // The export reads every record once, in record-number order: the smallest page buffer
    // serves it as well as the largest, which would only cost its memory and the time to make it.
    const auto keep = static_cast<std::int32_t>(static_cast<std::int64_t>(platform::Heap().Free()) - kKeepForProgram);
    started_ = isam::EngineInit(engine_, network ? kNovell : kNoNet, keep | isam::kFrameLimitBit, kDosHandles) == 0;
  }
  ~QuietEngine() {
    if (started_) (void)isam::EngineExit(engine_);  // nothing is left open that an error could concern
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
  }
  QuietEngine(const QuietEngine&) = delete;
  QuietEngine& operator=(const QuietEngine&) = delete;
  bool started() const { return started_; }

 private:
  isam::Engine& engine_;
  bool started_ = false;
};

// The export only reads: no subject key text is ever written, and the opening's check passes over
// them, so the subject names of its key do not matter.
const records::NamesTables kReadOnlyNames = records::BuiltInNames();

// A read-only station cannot lay out, reset or undo a dialog file; it can only read beside one
// as the stations left it. So the way of reading follows the file's state, not the command line:
// laid out for the network's stations (a planner with /N has it open or had it), read as one
// more station under the read lock; laid out for one user, or none there, read as a single user
// (no station works on it in network mode, or it would be laid out for them); a journal is a
// change under way (a station in SaveModus, for a moment) or one a crash left for the next writer
// to undo.
isam::FileblockSetup ReadOnlySetup(std::string_view engineName, bool network) {
  isam::FileblockSetup setup = records::TerminFileSetup("ICS", std::string(engineName), kReadOnlyNames);
  setup.createIfMissing = false;
  setup.readOnly = true;
  setup.net = network;
  setup.retryLimit = kRetryLimit;
  return setup;
}

IcsRead Failed(const isam::Engine& engine, IcsReadFailure failure) {
  IcsRead r;
  r.failure = failure;
  r.number = LastNumber(engine);
  return r;
}

// The walk under the read lock of a shared database (the object layer would take it for each of
// its reads alone otherwise).
using EachRecord = platform::FunctionRef<bool(const StoredRecord&)>;

IcsRead ReadAll(isam::Fileblock& fb, EachRecord each) {
  const isam::Engine& engine = fb.engine();
  const bool shared = fb.Shared();
  if (shared && fb.ReadLockFileBlock() != 0) return Failed(engine, IcsReadFailure::kLocked);
  IcsRead r;
  const WalkEnd end = RecordWalk(fb, [&each](isam::Fileblock& f) {
    StoredRecord s{};
    std::copy_n(f.Record(), s.size(), s.begin());
    return each(s);
  });
  r.stopped = end == WalkEnd::kStopped;
  if (end == WalkEnd::kReadFailed) r = Failed(engine, IcsReadFailure::kRead);
  if (shared && fb.UnlockFileBlock() != 0 && r.failure == IcsReadFailure::kNone) r = Failed(engine, IcsReadFailure::kLocked);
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

// The records read from the data file alone, in slot order: for a database whose index the
// engine will not use read-only (a single user's planner has it open and keeps its DirtyFlag set,
// or it ended without closing it, or the index is damaged). The export needs no index.
IcsRead ScanAll(isam::Engine& engine, std::string_view engineName, EachRecord each) {
  IcsRead r;
  r.fromDataFile = true;
  const isam::ErrorNumber n = isam::ScanDataFile(engine, isam::NamesOf(engineName).data, records::kStoredLength,
                                                 [&r, &each](std::span<const std::uint8_t> slot) {
                                                   StoredRecord s{};
                                                   std::copy_n(slot.begin(), s.size(), s.begin());
                                                   r.stopped = !each(s);
                                                   return !r.stopped;
                                                 });
  if (n != 0 && !r.stopped) r = Failed(engine, IcsReadFailure::kOpen);
  return r;
}

// One reading in the given way; kJournal when the engine found a journal after all.
IcsRead ReadOnce(isam::Engine& engine, std::string_view engineName, bool network, EachRecord each) {
  const QuietEngine quiet(engine, network);
  if (!quiet.started()) return Failed(engine, IcsReadFailure::kEngine);
  auto fb = std::make_unique<isam::Fileblock>(engine, ReadOnlySetup(engineName, network));
  if (isam::ErrorValue(engine) != 0 || records::DefineTerminKeys(*fb) != 0) return Failed(engine, IcsReadFailure::kOpen);
  // Read-only: no question has an answer that could help (a rebuild, a file to create, a journal
  // to undo all write); a lock held elsewhere has been waited for already when it is asked.
  if (fb->SetRetryQuestion([](std::string_view, std::uint8_t) { return false; }, kRetryLimit) != 0)
    return Failed(engine, IcsReadFailure::kOpen);
  if (fb->FileLen() < 1 || isam::ErrorValue(engine) != 0) {
    if (LastRawNumber(engine) == isam::err::kDialogOnReadOnly) return Failed(engine, IcsReadFailure::kJournal);
    if (!network && LastRawNumber(engine) == isam::oerr::kIndexDefectiveReadOnly) {
      fb.reset();
      return ScanAll(engine, engineName, each);
    }
    return Failed(engine, IsLockNumber(LastRawNumber(engine)) ? IcsReadFailure::kLocked : IcsReadFailure::kOpen);
  }
  IcsRead r = ReadAll(*fb, each);
  fb.reset();
  return r;
}

}  // namespace

IcsRead ReadDatabaseForIcs(isam::Engine& engine, std::string_view engineName, platform::Clock& clock) {
  std::vector<StoredRecord> records;
  IcsRead r = ReadDatabaseForIcs(engine, engineName, clock, [&records](const StoredRecord& s) {
    records.push_back(s);
    return true;
  });
  if (r.failure == IcsReadFailure::kNone) r.records = std::move(records);
  return r;
}

IcsRead ReadDatabaseForIcs(isam::Engine& engine, std::string_view engineName, platform::Clock& clock,
                           platform::FunctionRef<bool(const StoredRecord&)> each) {
  // A station's change in SaveModus shows as a journal while it lasts: waited for a while.
  IcsRead r;
  for (int attempt = 0; attempt < kJournalAttempts; ++attempt) {
    if (attempt > 0) clock.SleepMs(kJournalWaitMs);
    switch (ShapeOf(engine, engineName)) {
      case isam::DialogOnDisk::kStations: r = ReadOnce(engine, engineName, true, each); break;
      case isam::DialogOnDisk::kNone:
      case isam::DialogOnDisk::kSingleUser: r = ReadOnce(engine, engineName, false, each); break;
      case isam::DialogOnDisk::kFillerOnly:
        // The filler byte alone: a station in SaveModus holds the write lock (its unlock lays the
        // area out again), waited for like a journal; or, when it stays so, a change that ended
        // before its first journal record, with nothing to undo: read as a single user.
        r = attempt + 1 < kJournalAttempts ? Failed(engine, IcsReadFailure::kJournal)
                                           : ReadOnce(engine, engineName, false, each);
        break;
      case isam::DialogOnDisk::kJournal: r = Failed(engine, IcsReadFailure::kJournal); break;
    }
    if (r.failure != IcsReadFailure::kJournal) return r;
  }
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
