// The object layer: the `Fileblock` object the program holds for one database, and the engine
// start and end (`EngineInit`, `EngineExit`).
//
// A Fileblock owns the record buffer (or uses the program's), the key definitions and the
// program's `BuildKey`; it keeps every index in step with the data file (each record operation
// adds or removes the record's keys), numbers records (`AutoNumber`), takes the implicit locks,
// retries failed file-layer calls under the retry rule (retry_rule.hpp) and asks the program's
// `RetryQuestion`, and keeps the number of open DOS files within the limit given to EngineInit
// (virtual file handles: the files of least-recently-used fileblocks are closed when needed and
// opened again at their next operation).
//
// Every public operation begins the error list with its operation number (object_errors.hpp),
// validates the object (24607), refuses nesting (28770), opens the files when its class needs
// them, and ends by returning the error value (0 success, 1 expected condition, 2 conflict
// after retries); a value above 2 stops the program after the dump.
//   operation classes (high nibble of the number): 0 no fileblock, 1 no lock, 2 files open,
//   3 read lock, 4 write lock.
//
// Explicit locks (class 2; they do nothing without Net): ReadLockFileBlock 0x2004,
// UnlockFileBlock 0x2005, LockFileBlock 0x2003, LockRec 0x2006, UnlockRec 0x2007. A refused
// fileblock lock (10330, 10332) is retried under the lock-call rule and then asks question 3,
// a refused record lock (10335) question 2. A record locked twice stays one entry of the lock
// list; close releases every record lock. The lock queries begin no operation, so they leave
// the error value of the last operation alone.
// Every fileblock lock a shared station takes (explicit, a change group's, or an operation's
// implicit one) first makes sure that the files it has open are still the ones on disk
// (file_identity.hpp): if not, the lock is released, the files closed and the operation fails
// with kFilesReplaced (class 1); the next operation opens the files now there.
// Rebuild 0x1018 (and the rebuild after the question at an open) is refused with 10470 (class 1)
// while another station has the database open (rebuild_claim.hpp); at an open the question is
// then not asked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"
#include "isam/rebuild.hpp"
#include "platform/function_ref.hpp"
#include "isam/retry_rule.hpp"
#include "platform/heap_budget.hpp"

namespace termello::isam {

class Engine;

// Progress of a rebuild: display name, phase (0 start, 1 progress, 2 end), key number (0 while
// records are copied), old and new reference, the record and its length.
using ProgressCallback =
    std::function<void(std::string_view displayName, std::uint8_t phase, std::uint16_t key,
                       std::int32_t oldRef, std::int32_t newRef, const std::uint8_t* record,
                       std::uint16_t length)>;

inline constexpr std::string_view kEngineVersion = "05.40";

// Engine start (0x26) of `engine`: network mode 0..2, memory to keep free, DOS handles wanted
// (7..255).
[[nodiscard]] int EngineInit(Engine& engine, std::uint8_t netMode, std::int32_t keepFree, std::uint16_t handles);
// Engine end (0x60): refused while a Fileblock of the engine exists (28724).
[[nodiscard]] int EngineExit(Engine& engine);
bool EngineStarted(const Engine& engine);
// What the engine start left, for the status window; both 0 while the engine is not started.
// The network mode it runs in (0 NoNet, 1 Novell, 2 MsNet).
std::uint8_t EngineNetMode(Engine& engine);
// The page-buffer figure of the start: frames in the heap in the low word, frames in expanded
// memory in the high word (always 0: the buffer lives on the heap).
std::uint32_t EnginePageBuffers(Engine& engine);
// The engine-wide question the program registers once; new fileblocks take it as default.
void SetEngineRetryQuestion(Engine& engine, RetryQuestion question);
// The error value of the last operation of the engine.
[[nodiscard]] int ErrorValue(const Engine& engine);

struct KeyDefinition {
  bool defined = false;
  std::uint8_t length = 0;
  bool duplicates = false;
  std::int64_t autoNumberOffset = -1;  // byte offset of the 32-bit field, -1 = none
  std::int32_t autoNumberStart = 1;
  std::int32_t autoNumberStep = 1;
  std::string current;  // the current key text of this key
};

struct FileblockSetup {
  std::string displayName;  // at most 40 characters, upper-cased by the constructor
  std::string dataName;     // kept whole (a cut name is another file); "data;index" allowed
  bool saveModus = false;
  bool net = false;
  bool varRec = false;
  bool createIfMissing = false;
  std::uint16_t recordLength = 0;
  std::uint16_t numberOfKeys = 0;
  std::uint8_t* recordBuffer = nullptr;  // null: the engine allocates one
  std::uint16_t recordBufferLength = 0;
  BuildKeyFn buildKey;
  // Keys whose text comes from the program's settings as well as the record (bit k-1 for key k),
  // such as a name looked up by a number: a changed setting leaves their entries as they were
  // until a rebuild, so the open compares their references with the data file, not their texts.
  std::uint32_t keysFromSettings = 0;
  std::uint16_t retryLimit = 32;
  bool readOnly = false;
  bool noLockRead = false;  // implies read only
};

class Fileblock {
 public:
  // FileblockInit (0x27) on `engine`, which must outlive it. The files are opened at first use.
  Fileblock(Engine& engine, FileblockSetup setup);
  // FileblockDone (0x1028).
  virtual ~Fileblock();
  Fileblock(const Fileblock&) = delete;
  Fileblock& operator=(const Fileblock&) = delete;

  [[nodiscard]] int DefineKey(int key, int length, bool duplicates);                // 0x1029
  [[nodiscard]] int SetAutoNumber(int key, std::size_t fieldOffset);                // 0x102a
  [[nodiscard]] int ClearRecord();                                                  // 0x1034
  // Zeroes the record buffer behind the first section (VarRec), so that a shorter record can be
  // filled in: the stored length ends at the last byte that is not zero.
  [[nodiscard]] int ClearTail();                                                    // 0x1035
  [[nodiscard]] int BuildKey(int key, std::string& text);                           // 0x103f
  [[nodiscard]] int SetRetryQuestion(RetryQuestion question, std::uint16_t limit);  // 0x1049
  [[nodiscard]] int SetProgressCallback(ProgressCallback callback);                 // 0x1066

  [[nodiscard]] virtual int AddRecord();                                // 0x400e
  [[nodiscard]] virtual int DeleteRecord(int mode);                     // 0x400d, modes 0..4
  [[nodiscard]] virtual int ReadRecord(std::int32_t recordNumber);      // 0x4008
  [[nodiscard]] virtual int SearchAndRead(int key, std::string_view text);  // 0x4010
  [[nodiscard]] virtual int NextRecord(int key);                        // 0x4009
  [[nodiscard]] virtual int PrevRecord(int key);                        // 0x400a
  // Every record in use, in slot order, into the record buffer (as ReadRecord would read it);
  // `visit` gets its number after each and ends the walk by answering false. The file is read in
  // large pieces under one read lock (VarRec: record by record), so `visit` must not call the
  // engine. 0 or the error value of the first failing read.
  [[nodiscard]] int ReadRecordsInOrder(platform::FunctionRef<bool(std::int32_t recordNumber)> visit);  // 0x3081

  std::int32_t FileLen();              // 0x3054, -1 on failure
  std::int32_t UsedRecs();             // 0x3036
  std::int32_t FreeRecs();             // 0x3037
  std::int32_t UsedKeys(int key);      // 0x307b
  [[nodiscard]] int NextKey(int key, std::int32_t& ref, std::string& text);  // 0x301e
  [[nodiscard]] int PrevKey(int key, std::int32_t& ref, std::string& text);  // 0x301f
  [[nodiscard]] int SearchKey(int key, std::string& text, std::int32_t& ref, int direction);  // 0x3022

  // The changes from BeginChanges to EndChanges count as one for a crash: in SaveModus they
  // share one journal, so that the next open finds the records as they were before BeginChanges
  // or as they are after EndChanges, never a mix (an edit: the old record deleted, the new one
  // added). On a shared fileblock the write lock is held from one to the other. Groups nest;
  // the outermost EndChanges commits.
  [[nodiscard]] int BeginChanges();  // 0x4011
  [[nodiscard]] int EndChanges();    // 0x4012; 0 when no group is open

  [[nodiscard]] int LockFileBlock();      // 0x2003
  [[nodiscard]] int ReadLockFileBlock();  // 0x2004
  [[nodiscard]] int UnlockFileBlock();    // 0x2005
  // 0x2006; 28694 for a number 0 or below, 6002h when the lock list gets no memory.
  [[nodiscard]] int LockRec(std::int32_t recordNumber);
  [[nodiscard]] int UnlockRec(std::int32_t recordNumber);  // 0x2007
  // LockRec in one attempt, without the retry rule's waits and question: 10335 at once when
  // another station holds the record. For a lock the user must hear about at once (a record
  // another station is editing), not wait for.
  [[nodiscard]] int TryLockRec(std::int32_t recordNumber);  // 0x2006

  // Lock queries; false while the files are closed (a closed fileblock holds no lock).
  bool WriteLockHeld() const;
  bool ReadLockHeld() const;
  bool RecordLocked(std::int32_t recordNumber) const;
  bool AnyRecordLocked() const;
  bool Shared() const;
  [[nodiscard]] virtual int Rebuild();    // 0x1018

  // First / next fileblock (0x5f): the list of fileblock objects of an engine.
  static Fileblock* First(const Engine& engine);
  Fileblock* Next() const;

  std::uint8_t* Record() { return buffer_; }
  std::span<std::uint8_t> RecordBytes() { return {buffer_, bufferLength_}; }
  std::int32_t CurrentRecord() const { return current_; }
  std::int32_t LastRead() const { return lastRead_; }
  const std::string& DisplayName() const { return setup_.displayName; }
  const std::string& DataName() const { return setup_.dataName; }
  // The slots the last opening found counted by the data file's header but cut off its end:
  // their records are gone, rebuilt or not (0: none).
  std::int32_t MissingSlots() const { return missingSlots_; }
  bool ReadOnly() const { return setup_.readOnly; }
  // The set-up the object was built with, as the status window shows it.
  bool SaveModus() const { return setup_.saveModus; }
  bool Net() const { return setup_.net; }
  bool VarRec() const { return setup_.varRec; }
  std::uint16_t RecordLength() const { return setup_.recordLength; }
  bool FilesOpen() const { return flb_ != nullptr; }
  FileLayerBlock* FileLayer() { return flb_; }
  const KeyDefinition& Key(int key) const { return keys_[static_cast<std::size_t>(key - 1)]; }
  bool IsValid() const;
  // The engine the fileblock belongs to.
  Engine& engine() const { return engine_; }

  // Closes the DOS files (virtual file handles, Rebuild); reopened at the next operation. 0, or
  // the file layer's number of the failed close.
  [[nodiscard]] ErrorNumber CloseFiles(bool beforeRebuild = false);
  // DOS files this fileblock holds while open.
  [[nodiscard]] int FilesNeeded() const;
  // True when the station holds a fileblock lock (read or write).
  bool HoldsLock() const;

 private:
  class Op;
  friend class Op;

  [[nodiscard]] int EnsureOpen(Op& op);
  [[nodiscard]] int OpenWithQuestions(Op& op);
  [[nodiscard]] int CheckDefinitions(Op& op);
  [[nodiscard]] int RebuildNow(Op& op);
  // After a fileblock lock was taken: when the files on disk are no longer the open ones
  // (file_identity.hpp), releases the lock, closes the files and fails with kFilesReplaced.
  [[nodiscard]] int RefuseReplacedFiles(Op& op);
  [[nodiscard]] int ReadInto(Op& op, std::int32_t n);
  // LockRec (with the retry rule) and TryLockRec (one attempt) for the caller at `caller`.
  [[nodiscard]] int LockRecord(std::int32_t recordNumber, const void* caller, bool withRetries);
  // The checks of a record read into readBuffer_ as record n: in use (1 free: nothing copied),
  // numbered as added; then it is the current record in the record buffer.
  [[nodiscard]] int AcceptRead(Op& op, std::int32_t n);
  [[nodiscard]] int Walk(Op& op, int key, bool forward, bool fromStart);
  [[nodiscard]] int WalkSlots(Op& op, std::int32_t from, int direction);
  std::string KeyText(int key);
  // The bytes BuildKey sees: the slot length, or the whole buffer for VarRec.
  std::size_t RecordSpan() const;
  // VarRec: the length stored for the record in the buffer.
  std::size_t StoredLength() const;
  // The file-layer calls for fixed or variable-length records (readBuffer_ for reads).
  [[nodiscard]] ErrorNumber StoreRecord(std::int32_t& slot);
  [[nodiscard]] ErrorNumber RemoveRecord(std::int32_t slot);
  [[nodiscard]] ErrorNumber LoadRecord(std::int32_t slot);
  RetryPolicy Policy(bool lockCall) const;

  Engine& engine_;
  FileblockSetup setup_;
  std::uint32_t marker_ = 0;
  FileLayerBlock* flb_ = nullptr;
  std::vector<KeyDefinition> keys_;
  std::vector<std::uint8_t> ownBuffer_;
  std::vector<std::uint8_t> readBuffer_;  // one record as read from the file
  platform::HeapReservation sectionReserve_;  // VarRec: the section buffer's share of the heap
  std::uint8_t* buffer_ = nullptr;
  std::size_t bufferLength_ = 0;
  std::int32_t current_ = -1;
  std::int32_t lastRead_ = -1;
  int currentKey_ = 0;  // key last used for positioning, 0 = slot order
  int changeGroups_ = 0;        // BeginChanges not yet ended
  std::int32_t missingSlots_ = 0;  // MissingSlots
  bool changeGroupLock_ = false;  // BeginChanges took the write lock
  RetryQuestion question_;
  ProgressCallback progress_;
  bool defined_ = true;  // false when the definition was incomplete at construction
};

}  // namespace termello::isam
