// The decoded lines of one picture, top to bottom. LineStore keeps every line in memory, counted
// against the heap budget; SwapLineStore keeps them back to back in a temporary file in the
// current directory, for a picture that does not fit the heap.
//
// Reading: First() gives the first line, Next(line) the one after it; nullptr at the end. A line
// handed out by a SwapLineStore lives in the store's one buffer and is valid only until the next
// call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/file_system.hpp"
#include "titleviewer/line_buffer.hpp"

namespace termello::titleviewer {

class LineStore {
 public:
  LineStore() = default;
  virtual ~LineStore();
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  // Releases every line (and, for the swap store, deletes its file).
  virtual void Done();
  // Appends a copy of the n bytes; false when memory (or the disk) does not take them.
  [[nodiscard]] virtual bool Append(const std::uint8_t* line, std::size_t n);
  virtual const LineBuffer* First();
  virtual const LineBuffer* Next(const LineBuffer* line);

 private:
  std::vector<LineBuffer> lines_;
  std::size_t reserved_ = 0;  // bytes counted against the heap budget
};

class SwapLineStore final : public LineStore {
 public:
  // The swap file's name at a time of day: minute and second without leading zeros, then
  // "MDR.$$$" (12:04:17 gives "417MDR.$$$").
  static std::string FileName(int minute, int second);
  // Creates the file (empty, closed and opened again) for lines of `length` bytes, named after
  // the time of `clock`; nullptr when it cannot be created.
  static std::unique_ptr<SwapLineStore> Create(std::size_t length, platform::Clock& clock);
  ~SwapLineStore() override;

  void Done() override;
  [[nodiscard]] bool Append(const std::uint8_t* line, std::size_t n) override;
  const LineBuffer* First() override;
  const LineBuffer* Next(const LineBuffer* line) override;
  const std::string& Name() const { return name_; }

 private:
  SwapLineStore(std::string name, std::unique_ptr<platform::File> file, std::size_t length);
  const LineBuffer* ReadAt(std::uint64_t offset);

  std::string name_;
  std::unique_ptr<platform::File> file_;
  LineBuffer buffer_;
  std::uint64_t end_ = 0;   // where the next line is written
  std::uint64_t next_ = 0;  // where the next line is read
};

}  // namespace termello::titleviewer
