// The engine: one object that owns everything the engine keeps between two calls — the file
// system it works on, the page buffer, the file layer's list of open fileblocks, the error state
// and the error list, the station and network locks, the fileblock objects and the handle ring,
// the stop handler and the dump sink. Two engines in one process share none of it: each is one
// program's view of its databases, as two stations are.
//
// The program builds one engine (in main) and hands it to what starts it and opens databases; a
// Fileblock belongs to the engine it was built with and reaches the rest through it, and so does
// a FileLayerBlock. An engine must outlive its fileblocks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "isam/engine_error_state.hpp"
#include "isam/net_lock.hpp"
#include "isam/object_errors.hpp"
#include "isam/page_buffer.hpp"
#include "isam/retry_rule.hpp"
#include "isam/station_lock.hpp"
#include "platform/clock.hpp"
#include "platform/file_system.hpp"
#include "platform/random.hpp"

namespace termello::isam {

class Fileblock;
struct FileLayerBlock;

namespace detail {

// The file layer's part: started or not, its network mode, the open fileblocks it owns.
struct FileLayerState {
  bool started = false;
  std::uint8_t netMode = 0;
  std::vector<std::unique_ptr<FileLayerBlock>> open;
};

// The object layer's part.
struct ObjectState {
  bool started = false;
  bool inOperation = false;
  std::uint16_t handleLimit = 0;
  RetryQuestion question;
  std::vector<Fileblock*> objects;  // every Fileblock, in order of construction
  std::vector<Fileblock*> ring;     // handle entries, least recently used first
};

}  // namespace detail

class Engine {
 public:
  // `files` is what every file of this engine is opened on; it must outlive the engine. The
  // clock (retry and lock waits, the dump's time) and the random source (retry waits, station
  // numbers) are the platform's as it stands at each use unless given here; given ones must
  // outlive the engine.
  explicit Engine(platform::FileSystem& files, platform::Clock* clock = nullptr,
                  platform::Random* random = nullptr);
  // Ends what is still open (every fileblock closed, the dump written) as the program's end
  // would.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  platform::FileSystem& Files() const { return files_; }
  platform::Clock& Clock() const { return clock_ != nullptr ? *clock_ : platform::TheClock(); }
  platform::Random& Random() const { return random_ != nullptr ? *random_ : platform::TheRandom(); }
  EngineErrorState& ErrorState() { return errorState_; }
  ObjectErrorList& ErrorList() { return errorList_; }
  const ObjectErrorList& ErrorList() const { return errorList_; }
  Pagebuffer& Pages() { return pages_; }
  StationLock& Station() { return station_; }
  // The lock implementation of the engine's network mode; `NoNet` until a mode installs another.
  NetLock& Lock() { return *lock_; }
  // Installs the lock implementation of a network mode; nullptr restores `NoNet`.
  void SetNetLock(NetLock* lock) { lock_ = lock != nullptr ? lock : &noNet_; }

  detail::FileLayerState& Layer() { return layer_; }
  const detail::FileLayerState& Layer() const { return layer_; }
  detail::ObjectState& Objects() { return objects_; }
  const detail::ObjectState& Objects() const { return objects_; }

  // What ends the program when an operation leaves an error value above 2 (object_errors.hpp).
  // By default: the dump, closing every fileblock, then exit code kStopExitCode. The program
  // and tests replace it; a handler that returns lets the operation return its error value.
  void SetStopHandler(StopHandler handler) { stop_ = std::move(handler); }  // empty: the default
  const StopHandler& Stopper() const { return stop_; }
  // Where the screen copy of the dump goes; standard output (as UTF-8) by default.
  void SetDumpSink(DumpSink sink) { sink_ = std::move(sink); }  // empty restores the default
  const DumpSink& Sink() const { return sink_; }
  // A `DeleteRecord` met a missing key (the "PosErrorDeleteKey" line of the dump).
  void NoteDeleteKeyMissing() { deleteKeyMissing_ = true; }
  bool DeleteKeyMissingNoted() const { return deleteKeyMissing_; }
  void ClearDeleteKeyMissing() { deleteKeyMissing_ = false; }

 private:
  platform::FileSystem& files_;
  platform::Clock* clock_;
  platform::Random* random_;
  EngineErrorState errorState_;
  ObjectErrorList errorList_;
  Pagebuffer pages_;
  StationLock station_;
  NoNetLock noNet_;
  NetLock* lock_ = &noNet_;
  detail::FileLayerState layer_;
  detail::ObjectState objects_;
  StopHandler stop_;
  DumpSink sink_;
  bool deleteKeyMissing_ = false;
  // The started engines, for the program's exit handling (engine.cpp).
  Engine* nextStarted_ = nullptr;
  bool listed_ = false;

  friend void ListStartedEngine(Engine& e);
  friend void UnlistStartedEngine(Engine& e);
  friend void EndStartedEngines();
};

// Puts e in the list the program's exit handling ends (once per engine), and takes it out.
void ListStartedEngine(Engine& e);
void UnlistStartedEngine(Engine& e);

}  // namespace termello::isam
