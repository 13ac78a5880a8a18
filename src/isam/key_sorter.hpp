// Sorts the entries of one key for the rebuild's index phase: (key text, record number) pairs in
// the order of the key (texts byte-wise, then record numbers), within a fixed memory budget.
// Entries are gathered in a buffer; a full buffer is sorted and written as a run to a spill
// file, and the runs are merged when the entries are read back. When everything fits into the
// buffer no file is written at all.
//
// The spill file is the sorter's own: it is created only when no file of that name exists or the
// one there begins with the sorter's signature (left by a rebuild that was cut off), and it is
// removed when the sorter ends; any other file of that name stays as it is. A failure
// while adding changes nothing but the sorter, so the caller can fall back to adding the keys
// one by one; a failure while reading back is an I/O error of the caller's operation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"

namespace termello::isam {

class KeySorter {
 public:
  // The first bytes of every spill file, so that one left by a rebuild that was cut off is known
  // as the sorter's own.
  static constexpr std::string_view kSpillSignature = "Termello sort runs\r\n\x1A";

  // `keyLength`: the longest text (1..30); `memory`: the buffer budget in bytes (taken from the
  // program's heap); `spillName`: the file used when the entries do not fit.
  // The spill file is made on `files` (the engine's).
  KeySorter(platform::FileSystem& files, std::size_t keyLength, std::size_t memory, std::string spillName);
  ~KeySorter();
  KeySorter(const KeySorter&) = delete;
  KeySorter& operator=(const KeySorter&) = delete;

  // False when the memory could not be had or a spill failed; the sorter is then unusable.
  bool ok() const { return ok_; }

  // Adds one entry (text at most keyLength bytes). False on failure.
  bool Add(std::string_view text, std::int32_t ref);
  // Ends the adding; afterwards Next() returns the entries in order. False on failure.
  bool Finish();
  // The next entry in order; false at the end or on failure (then ok() is false).
  bool Next(std::string_view& text, std::int32_t& ref);

  std::size_t runsWritten() const { return runs_.size(); }
  // The DOS error of a failed spill read or write (kOk for a short one or no failure).
  [[nodiscard]] platform::DosError dosError() const { return dosError_; }

 private:
  struct Run {
    std::uint64_t begin = 0;  // byte offsets in the spill file
    std::uint64_t end = 0;
    std::vector<std::uint8_t> buffer;  // the part read ahead
    std::size_t at = 0;                // the next entry in `buffer`
  };

  const std::uint8_t* EntryAt(std::size_t i) const { return entries_.data() + i * stride_; }
  bool Less(const std::uint8_t* a, const std::uint8_t* b) const;
  std::string_view TextOf(const std::uint8_t* e) const;
  std::int32_t RefOf(const std::uint8_t* e) const;
  void SortBuffer();
  bool Spill();
  bool Refill(Run& run);
  const std::uint8_t* Head(std::size_t run) const { return runs_[run].buffer.data() + runs_[run].at; }
  void SiftDown(std::size_t i);
  bool Fail(platform::DosError e = platform::dos::kOk);
  bool IsSpillFile(const std::string& name) const;

  platform::FileSystem& files_;
  std::size_t keyLength_;
  std::size_t stride_;    // the text padded to keyLength, its length, 4 bytes record number
  std::size_t capacity_;  // entries the buffer holds
  std::string spillName_;
  platform::HeapReservation reservation_;
  bool ok_ = true;
  bool finished_ = false;
  platform::DosError dosError_ = platform::dos::kOk;

  std::vector<std::uint8_t> entries_;  // the current run, unsorted while adding
  std::size_t count_ = 0;
  std::vector<std::uint32_t> order_;   // the sorted order of the buffer's entries
  std::size_t next_ = 0;               // reading without runs: the next index in order_

  std::unique_ptr<platform::File> spill_;
  std::uint64_t spillSize_ = 0;
  std::vector<Run> runs_;
  std::vector<std::size_t> heap_;  // runs with entries left, smallest head first
  std::array<std::uint8_t, 1 + 30 + 4> current_{};  // the entry Next() handed out
  std::size_t staging_ = 0;        // bytes of the buffer a run is written through
};

}  // namespace termello::isam
