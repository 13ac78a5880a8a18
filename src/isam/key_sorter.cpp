// The rebuild's sorter of key entries (see key_sorter.hpp).
#include "isam/key_sorter.hpp"

#include <algorithm>
#include <cstring>

#include "isam/engine.hpp"

namespace termello::isam {

// An entry is laid out so that comparing its bytes gives the key's order: the text padded with
// zeros to the key length (a text sorts before every longer text it begins, and the zeros sort
// no later than whatever follows it in the longer one), its length (which settles texts equal
// but for trailing zeros), then the record number big-endian with its sign bit flipped.
std::string_view KeySorter::TextOf(const std::uint8_t* e) const {
  return {reinterpret_cast<const char*>(e), e[keyLength_]};
}

std::int32_t KeySorter::RefOf(const std::uint8_t* e) const {
  const std::uint8_t* r = e + keyLength_ + 1;
  const std::uint32_t biased = (std::uint32_t{r[0]} << 24) | (std::uint32_t{r[1]} << 16) |
                               (std::uint32_t{r[2]} << 8) | std::uint32_t{r[3]};
  return static_cast<std::int32_t>(biased ^ 0x80000000u);
}

KeySorter::KeySorter(platform::FileSystem& files, std::size_t keyLength, std::size_t memory, std::string spillName)
    : files_(files), keyLength_(keyLength), stride_(1 + keyLength + 4), spillName_(std::move(spillName)) {
  // The budget holds the entries, their sort order and the staging area for writing a run.
  staging_ = std::min<std::size_t>(65536, memory / 8) / stride_ * stride_;
  capacity_ = (memory - staging_) / (stride_ + sizeof(std::uint32_t));
  reservation_ = platform::HeapReservation(memory);
  if (keyLength > 30 || staging_ == 0 || capacity_ < 2 || !reservation_.ok()) {
    ok_ = false;
    return;
  }
  entries_.resize(capacity_ * stride_);
  order_.reserve(capacity_);
}

KeySorter::~KeySorter() {
  if (spill_ != nullptr) {
    spill_.reset();
    (void)files_.Remove(spillName_);  // a spill file left behind holds nothing of value
  }
}

bool KeySorter::IsSpillFile(const std::string& name) const {
  auto f = files_.Open(name, platform::OpenMode::kRead);
  if (!f.ok()) return false;
  char head[kSpillSignature.size()] = {};
  auto r = f.value->ReadAt(0, head, sizeof head);
  return r.ok() && r.value == sizeof head && std::string_view(head, sizeof head) == kSpillSignature;
}

bool KeySorter::Fail(platform::DosError e) {
  ok_ = false;
  dosError_ = e;
  return false;
}

// Duplicates of a text keep the order of their record numbers, which also puts the first record
// of a text of a unique key in front of the later ones.
bool KeySorter::Less(const std::uint8_t* a, const std::uint8_t* b) const {
  return std::memcmp(a, b, stride_) < 0;
}

bool KeySorter::Add(std::string_view text, std::int32_t ref) {
  if (!ok_ || finished_ || text.size() > keyLength_) return Fail();
  if (count_ == capacity_ && !Spill()) return false;
  std::uint8_t* e = entries_.data() + count_ * stride_;
  std::memcpy(e, text.data(), text.size());
  std::memset(e + text.size(), 0, keyLength_ - text.size());
  e[keyLength_] = static_cast<std::uint8_t>(text.size());
  const std::uint32_t biased = static_cast<std::uint32_t>(ref) ^ 0x80000000u;
  e[keyLength_ + 1] = static_cast<std::uint8_t>(biased >> 24);
  e[keyLength_ + 2] = static_cast<std::uint8_t>(biased >> 16);
  e[keyLength_ + 3] = static_cast<std::uint8_t>(biased >> 8);
  e[keyLength_ + 4] = static_cast<std::uint8_t>(biased);
  ++count_;
  return true;
}

void KeySorter::SortBuffer() {
  order_.resize(count_);
  for (std::size_t i = 0; i < count_; ++i) order_[i] = static_cast<std::uint32_t>(i);
  std::sort(order_.begin(), order_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return Less(EntryAt(a), EntryAt(b)); });
}

// The buffer, sorted, goes to the end of the spill file as one run.
bool KeySorter::Spill() {
  if (spill_ == nullptr) {
    auto& fs = files_;
    // Only a file of the sorter's own is written over: one left by a rebuild that was cut off.
    if (fs.Exists(spillName_) && !IsSpillFile(spillName_)) return Fail();
    auto created = fs.Create(spillName_);
    if (!created.ok()) return Fail(created.error);
    spill_ = std::move(created.value);
    auto w = spill_->WriteAt(0, kSpillSignature.data(), kSpillSignature.size());
    if (!w.ok()) return Fail(w.error);
    if (w.value != kSpillSignature.size()) return Fail();
    spillSize_ = kSpillSignature.size();
  }
  SortBuffer();
  // Written in the sorted order, a staging area at a time.
  Run run;
  run.begin = spillSize_;
  std::vector<std::uint8_t> out;
  out.reserve(staging_);
  for (std::size_t i = 0; i < count_; ++i) {
    const std::uint8_t* e = EntryAt(order_[i]);
    out.insert(out.end(), e, e + stride_);
    if (out.size() == staging_ || i + 1 == count_) {
      auto w = spill_->WriteAt(spillSize_, out.data(), out.size());
      if (!w.ok()) return Fail(w.error);
      if (w.value != out.size()) return Fail();
      spillSize_ += out.size();
      out.clear();
    }
  }
  run.end = spillSize_;
  runs_.push_back(std::move(run));
  count_ = 0;
  return true;
}

bool KeySorter::Finish() {
  if (!ok_ || finished_) return Fail();
  finished_ = true;
  if (runs_.empty()) {
    SortBuffer();
    next_ = 0;
    return true;
  }
  if (count_ > 0 && !Spill()) return false;
  // The buffer's memory is shared out among the runs for reading ahead.
  entries_ = {};
  order_ = {};
  const std::size_t budget = capacity_ * (stride_ + sizeof(std::uint32_t)) + staging_;
  const std::size_t each = std::max<std::size_t>(1, budget / runs_.size() / stride_) * stride_;
  for (Run& r : runs_) {
    r.buffer.reserve(each);
    if (!Refill(r)) return false;
  }
  heap_.clear();
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (!runs_[i].buffer.empty()) heap_.push_back(i);
  }
  for (std::size_t i = heap_.size(); i-- > 0;) SiftDown(i);
  return true;
}

bool KeySorter::Refill(Run& run) {
  const std::size_t want = static_cast<std::size_t>(
      std::min<std::uint64_t>(run.buffer.capacity(), run.end - run.begin));
  run.buffer.resize(want);
  run.at = 0;
  if (want == 0) return true;
  auto r = spill_->ReadAt(run.begin, run.buffer.data(), want);
  if (!r.ok()) return Fail(r.error);
  if (r.value != want) return Fail();
  run.begin += want;
  return true;
}

void KeySorter::SiftDown(std::size_t i) {
  const std::size_t n = heap_.size();
  for (;;) {
    std::size_t smallest = i;
    const std::size_t l = 2 * i + 1;
    const std::size_t r = l + 1;
    if (l < n && Less(Head(heap_[l]), Head(heap_[smallest]))) smallest = l;
    if (r < n && Less(Head(heap_[r]), Head(heap_[smallest]))) smallest = r;
    if (smallest == i) return;
    std::swap(heap_[i], heap_[smallest]);
    i = smallest;
  }
}

bool KeySorter::Next(std::string_view& text, std::int32_t& ref) {
  if (!ok_ || !finished_) return false;
  if (runs_.empty()) {
    if (next_ == order_.size()) return false;
    const std::uint8_t* e = EntryAt(order_[next_++]);
    text = TextOf(e);
    ref = RefOf(e);
    return true;
  }
  if (heap_.empty()) return false;
  // The smallest head is handed out from a copy: refilling its run reuses the buffer.
  Run& run = runs_[heap_[0]];
  std::memcpy(current_.data(), run.buffer.data() + run.at, stride_);
  run.at += stride_;
  if (run.at == run.buffer.size()) {
    if (!Refill(run)) return false;
    if (run.buffer.empty()) {
      heap_[0] = heap_.back();
      heap_.pop_back();
    }
  }
  if (!heap_.empty()) SiftDown(0);
  text = TextOf(current_.data());
  ref = RefOf(current_.data());
  return true;
}

}  // namespace termello::isam
