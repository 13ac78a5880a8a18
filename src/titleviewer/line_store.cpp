// The two line stores.
#include "titleviewer/line_store.hpp"

#include <algorithm>
#include <utility>

#include "platform/clock.hpp"
#include "platform/heap_budget.hpp"

namespace termello::titleviewer {

// Stores decoded lines for sequential reading, either as heap buffers charged to the budget or as
// fixed-length records in a scratch file. The writer appends all lines first, then a reader calls
// First and Next until nullptr. Done gives the resources back and may be repeated; each destructor
// names its own class's Done, so the swap store removes its file before the base part is released.
LineStore::~LineStore() { LineStore::Done(); }

void LineStore::Done() {
  lines_.clear();
  lines_.shrink_to_fit();
  platform::Heap().Release(reserved_);
  // Zeroed so that a second Done does not release the same bytes again.
  reserved_ = 0;
}

bool LineStore::Append(const std::uint8_t* line, std::size_t n) {
  // The budget is asked before anything is allocated, so a refusal leaves the stored lines as they
  // were.
  if (!platform::Heap().TryReserve(n)) return false;
  reserved_ += n;
  // Growing the vector can move its elements, which makes pointers from First or Next invalid.
  LineBuffer& stored = lines_.emplace_back(n);
  std::copy_n(line, n, stored.Data());
  return true;
}

const LineBuffer* LineStore::First() { return lines_.empty() ? nullptr : &lines_.front(); }

const LineBuffer* LineStore::Next(const LineBuffer* line) {
  if (line == nullptr || lines_.empty()) return nullptr;
  // The index comes from pointer distance, so line must point into lines_.
  const std::size_t at = static_cast<std::size_t>(line - lines_.data()) + 1;
  return at < lines_.size() ? &lines_[at] : nullptr;
}

// Without leading zeros names can coincide: 1:11 and 11:1 both give "111MDR.$$$".
std::string SwapLineStore::FileName(int minute, int second) {
  return std::to_string(minute) + std::to_string(second) + "MDR.$$$";
}

std::unique_ptr<SwapLineStore> SwapLineStore::Create(std::size_t length, platform::Clock& clock) {
  const platform::DateTime now = clock.Now();
  std::string name = FileName(now.minute, now.second);
  platform::FileSystem& fs = platform::Files();
  auto created = fs.Create(name);
  if (!created.ok()) return nullptr;
  // An empty file: nothing written could be lost by the close.
  (void)created.value->Close();
  auto opened = fs.Open(name, platform::OpenMode::kReadWrite);
  if (!opened.ok()) {
    (void)fs.Remove(name);  // best effort: the file is empty and of no use
    return nullptr;
  }
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<SwapLineStore>(new SwapLineStore(std::move(name), std::move(opened.value), length));
}

SwapLineStore::SwapLineStore(std::string name, std::unique_ptr<platform::File> file, std::size_t length)
    : name_(std::move(name)), file_(std::move(file)), buffer_(length) {}

SwapLineStore::~SwapLineStore() { SwapLineStore::Done(); }

void SwapLineStore::Done() {
  if (!file_) return;
  // The file is a scratch copy: a failing close or delete leaves nothing the viewer could mend.
  (void)file_->Close();
  file_.reset();
  (void)platform::Files().Remove(name_);
  buffer_ = LineBuffer();
}

bool SwapLineStore::Append(const std::uint8_t* line, std::size_t n) {
  if (!file_) return false;
  const auto written = file_->WriteAt(end_, line, n);
  // A short write counts as failure and leaves end_ in place, so the partial line is never read.
  if (!written.ok() || written.value != n) return false;
  end_ += n;
  return true;
}

const LineBuffer* SwapLineStore::ReadAt(std::uint64_t offset) {
  const std::size_t n = buffer_.Length();
  // With lines of 320 bytes and three stored, end_ is 960; offset 960 would need 1280, so this is
  // the end.
  if (!file_ || n == 0 || offset + n > end_) return nullptr;
  const auto read = file_->ReadAt(offset, buffer_.Data(), n);
  if (!read.ok() || read.value != n) return nullptr;
  next_ = offset + n;
  return &buffer_;
}

const LineBuffer* SwapLineStore::First() { return ReadAt(0); }

// The argument is ignored: next_ holds the position, so only one pass can run at a time.
const LineBuffer* SwapLineStore::Next(const LineBuffer*) { return ReadAt(next_); }

}  // namespace termello::titleviewer
