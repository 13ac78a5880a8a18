// FlatMap: the page buffer's lookup from (fileblock, key, page) to a frame descriptor. An open-
// addressing table with linear probing and backward-shift deletion, so that a lookup is one or
// two probes in one array and a page taken into or dropped from the buffer allocates nothing
// once the table has grown to the number of frames.
//
// Contract: the subset of std::unordered_map the page buffer uses - find() (end() when absent;
// the result's `second` is the value), emplace() of a key that is not present, erase() of a
// key, clear(). A pointer returned by find() is valid until the next emplace or erase. The load
// stays at most one half.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace termello::isam {

template <class Key, class Value, class Hash>
class FlatMap {
 public:
  struct Entry {
    Key first{};
    Value second{};
  };

  const Entry* find(const Key& key) const {
    if (size_ == 0) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      if (!used_[i]) return nullptr;
      if (slots_[i].first == key) return &slots_[i];
    }
  }
  const Entry* end() const { return nullptr; }

  void emplace(const Key& key, const Value& value) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    std::size_t i = Home(key);
    while (used_[i]) i = (i + 1) & mask_;
    slots_[i] = Entry{key, value};
    used_[i] = 1;
    ++size_;
  }

  void erase(const Key& key) {
    if (size_ == 0) return;
    std::size_t i = Home(key);
    for (;; i = (i + 1) & mask_) {
      if (!used_[i]) return;
      if (slots_[i].first == key) break;
    }
    // Backward shift: move later entries of the run into the hole when their home allows it.
    std::size_t hole = i;
    for (std::size_t j = (hole + 1) & mask_; used_[j]; j = (j + 1) & mask_) {
      const std::size_t home = Home(slots_[j].first);
      // j may move to hole when home is not cyclically inside (hole, j].
      const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
      if (!stays) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    used_[hole] = 0;
    --size_;
  }

  void clear() {
    slots_.clear();
    used_.clear();
    size_ = 0;
    mask_ = 0;
    shift_ = 63;
  }
  std::size_t size() const { return size_; }

 private:
  // Fibonacci hashing on top of the key's hash: the high bits of the product pick the slot, so a
  // hash with weak low bits still spreads.
  std::size_t Home(const Key& key) const {
    const std::uint64_t h = static_cast<std::uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> shift_) & mask_;
  }

  void Grow() {
    std::vector<Entry> old;
    std::vector<std::uint8_t> oldUsed;
    old.swap(slots_);
    oldUsed.swap(used_);
    const std::size_t capacity = old.empty() ? 64 : old.size() * 2;
    slots_.assign(capacity, Entry{});
    used_.assign(capacity, 0);
    mask_ = capacity - 1;
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
    size_ = 0;
    for (std::size_t i = 0; i < old.size(); ++i)
      if (oldUsed[i]) emplace(old[i].first, old[i].second);
  }

  std::vector<Entry> slots_;
  std::vector<std::uint8_t> used_;
  std::size_t size_ = 0;
  std::size_t mask_ = 0;
  unsigned shift_ = 63;
};

}  // namespace termello::isam
