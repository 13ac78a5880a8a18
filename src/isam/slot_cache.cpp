// The block cache over a data file (see slot_cache.hpp).
#include "isam/slot_cache.hpp"

#include <algorithm>
#include <cstring>

#include "isam/deferred_file.hpp"
#include "isam/journal_commit.hpp"
#include "isam/net_record.hpp"

namespace termello::isam {

using platform::DosError;
using platform::DosResult;

SlotCache::SlotCache(std::unique_ptr<platform::File> file)
    : ForwardingFile(std::move(file)) {
  blocks_.resize(kBlocks);
  bytes_.resize(kBlocks * kBlockBytes);
  where_.reserve(kBlocks * 2);
}

bool SlotCache::WorthABlock(std::uint64_t number) {
  if (!sizeKnown_) {
    const auto size = Inner().Size();
    sizeKnown_ = size.ok();
    size_ = size.ok() ? size.value : 0;
  }
  const bool beside = lastMiss_ != UINT64_MAX && number + 1 >= lastMiss_ && number <= lastMiss_ + 1;
  lastMiss_ = number;
  return beside || (sizeKnown_ && size_ <= kBlocks * kBlockBytes);
}

SlotCache::Block* SlotCache::Find(std::uint64_t number) {
  const auto it = where_.find(number);
  if (it == where_.end()) return nullptr;
  Block& b = blocks_[it->second];
  b.used = ++clock_;
  return &b;
}

void SlotCache::Drop(Block& b) {
  if (!b.filled) return;
  where_.erase(b.number);
  b.filled = false;
  if (partial_ == &b) partial_ = nullptr;
}

DosResult<std::size_t> SlotCache::Load(std::uint64_t number, Block*& loaded) {
  Block* victim = &blocks_[0];
  for (Block& b : blocks_) {
    if (!b.filled) {
      victim = &b;
      break;
    }
    if (b.used < victim->used) victim = &b;
  }
  Drop(*victim);
  const auto r = Inner().ReadAt(number * kBlockBytes, Bytes(*victim), kBlockBytes);
  if (!r.ok()) return r;
  // A block that ends the file stays the only partial one: a later write behind it leaves a
  // gap that reads as zeros, which Note must not leave hidden behind its short end.
  if (r.value < kBlockBytes) {
    if (partial_ != nullptr) Drop(*partial_);
    partial_ = victim;
  }
  victim->number = number;
  victim->valid = r.value;
  victim->used = ++clock_;
  victim->filled = true;
  where_[number] = static_cast<std::size_t>(victim - blocks_.data());
  loaded = victim;
  return r;
}

void SlotCache::DropAll() {
  for (Block& b : blocks_) b.filled = false;
  where_.clear();
  partial_ = nullptr;
}

void SlotCache::Forget() {
  DropAll();
  // Another station may have grown or cut the file, and a walk it interrupted starts anew.
  sizeKnown_ = false;
  lastMiss_ = UINT64_MAX;
}

DosResult<std::size_t> SlotCache::ReadAt(std::uint64_t offset, void* buf, std::size_t n) {
  if (n > kBlockBytes) return Inner().ReadAt(offset, buf, n);
  auto* out = static_cast<std::uint8_t*>(buf);
  std::size_t done = 0;
  while (done < n) {
    const std::uint64_t at = offset + done;
    const std::uint64_t number = at / kBlockBytes;
    Block* b = Find(number);
    if (b == nullptr && done == 0 && !WorthABlock(number)) return Inner().ReadAt(offset, buf, n);
    if (b == nullptr) {
      const auto r = Load(number, b);
      if (!r.ok()) return r;
    }
    const auto from = static_cast<std::size_t>(at - number * kBlockBytes);
    if (from >= b->valid) break;  // the end of the file
    const std::size_t take = std::min(n - done, b->valid - from);
    std::memcpy(out + done, Bytes(*b) + from, take);
    done += take;
    if (b->valid < kBlockBytes) break;
  }
  return DosResult<std::size_t>::Of(done);
}

void SlotCache::Note(std::uint64_t offset, const std::uint8_t* in, std::size_t n) {
  const std::uint64_t end = offset + n;
  for (std::uint64_t number = offset / kBlockBytes; number * kBlockBytes < end; ++number) {
    Block* b = Find(number);
    if (b == nullptr) continue;
    const std::uint64_t start = number * kBlockBytes;
    const auto from = static_cast<std::size_t>(std::max(offset, start) - start);
    const auto to = static_cast<std::size_t>(std::min<std::uint64_t>(end, start + kBlockBytes) - start);
    if (from > b->valid) {
      Drop(*b);
      continue;
    }
    std::memcpy(Bytes(*b) + from, in + (start + from - offset), to - from);
    b->valid = std::max(b->valid, to);
    if (b->valid == kBlockBytes && partial_ == b) partial_ = nullptr;
  }
  // A write behind the end of the partial block grew the file past it with a gap of zeros.
  if (partial_ != nullptr && end > partial_->number * kBlockBytes + partial_->valid) Drop(*partial_);
}

DosResult<std::size_t> SlotCache::WriteAt(std::uint64_t offset, const void* buf, std::size_t n) {
  const auto w = Inner().WriteAt(offset, buf, n);
  if (w.ok() && w.value == n) {
    Note(offset, static_cast<const std::uint8_t*>(buf), n);
    size_ = std::max(size_, offset + n);
  } else {
    sizeKnown_ = false;
    // What reached the file is not known: the blocks it touched are read again when needed.
    for (std::uint64_t number = offset / kBlockBytes; number * kBlockBytes < offset + std::max<std::size_t>(n, 1);
         ++number) {
      if (Block* b = Find(number)) Drop(*b);
    }
    if (partial_ != nullptr) Drop(*partial_);
  }
  return w;
}

DosError SlotCache::Truncate(std::uint64_t size) {
  const DosError e = Inner().Truncate(size);
  sizeKnown_ = e == platform::dos::kOk;
  size_ = size;
  for (Block& b : blocks_) {
    if (b.filled && (e != platform::dos::kOk || b.number * kBlockBytes + b.valid > size)) Drop(b);
  }
  // A file grown by the truncation reads zeros behind the old end, which the partial block
  // does not hold.
  if (partial_ != nullptr) Drop(*partial_);
  return e;
}

void ForgetCachedSlots(FileLayerBlock& fb) {
  platform::File* f = fb.data.file.get();
  if (auto* held = dynamic_cast<DeferredFile*>(f)) f = held->Wrapped();
  if (auto* guard = dynamic_cast<CutGuard*>(f)) f = guard->Wrapped();
  if (auto* cache = dynamic_cast<SlotCache*>(f)) cache->Forget();
}

bool MayCacheSlots(const FileLayerBlock& fb) { return fb.netRecord == nullptr || !fb.netRecord->noLockRead; }

}  // namespace termello::isam
