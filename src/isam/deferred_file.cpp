// The held writes of a change group (see deferred_file.hpp).
#include "isam/deferred_file.hpp"

#include <algorithm>
#include <cstring>

namespace termello::isam {

using platform::DosError;
using platform::DosResult;

DeferredFile::DeferredFile(std::unique_ptr<platform::File> file, std::uint64_t size)
    : ForwardingFile(std::move(file)), ownVisible_(size), floor_(size) {}

DosResult<std::size_t> DeferredFile::ReadAt(std::uint64_t offset, void* buf, std::size_t n) {
  const auto size = Size().value;
  if (offset >= size) return DosResult<std::size_t>::Of(0);
  n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size - offset));
  auto* out = static_cast<std::uint8_t*>(buf);
  // The file's own bytes up to where a truncation left them; behind them the file reads as
  // zeros, as a file grown by a write behind its end does.
  std::memset(out, 0, n);
  if (offset < ownVisible_) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(n, ownVisible_ - offset));
    const auto r = Inner().ReadAt(offset, out, want);
    if (!r.ok()) return r;
  }
  for (auto it = extents_.begin(); it != extents_.end() && it->first < offset + n; ++it) {
    const std::uint64_t start = std::max(it->first, offset);
    const std::uint64_t end = std::min<std::uint64_t>(it->first + it->second.size(), offset + n);
    if (start >= end) continue;
    std::memcpy(out + (start - offset), it->second.data() + (start - it->first), static_cast<std::size_t>(end - start));
  }
  return DosResult<std::size_t>::Of(n);
}

DosResult<std::size_t> DeferredFile::WriteAt(std::uint64_t offset, const void* buf, std::size_t n) {
  if (n == 0) return DosResult<std::size_t>::Of(0);
  const auto* in = static_cast<const std::uint8_t*>(buf);
  std::uint64_t start = offset;
  std::uint64_t end = offset + n;
  // Every extent that overlaps or touches [offset, offset + n) is merged into one.
  auto first = extents_.upper_bound(offset);
  if (first != extents_.begin()) {
    auto before = std::prev(first);
    if (before->first + before->second.size() >= offset) first = before;
  }
  auto last = first;
  while (last != extents_.end() && last->first <= end) {
    start = std::min(start, last->first);
    end = std::max<std::uint64_t>(end, last->first + last->second.size());
    ++last;
  }
  std::vector<std::uint8_t> merged(static_cast<std::size_t>(end - start), 0);
  for (auto it = first; it != last; ++it)
    std::copy(it->second.begin(), it->second.end(), merged.begin() + static_cast<std::ptrdiff_t>(it->first - start));
  std::copy(in, in + n, merged.begin() + static_cast<std::ptrdiff_t>(offset - start));
  extents_.erase(first, last);
  extents_.emplace(start, std::move(merged));
  return DosResult<std::size_t>::Of(n);
}

DosResult<std::uint64_t> DeferredFile::Size() {
  std::uint64_t size = floor_;
  if (!extents_.empty()) {
    const auto& [at, bytes] = *extents_.rbegin();
    size = std::max<std::uint64_t>(size, at + bytes.size());
  }
  return DosResult<std::uint64_t>::Of(size);
}

DosError DeferredFile::Truncate(std::uint64_t size) {
  // Held writes behind the new end are gone, one across it is cut.
  for (auto it = extents_.begin(); it != extents_.end();) {
    if (it->first >= size) {
      it = extents_.erase(it);
      continue;
    }
    if (it->first + it->second.size() > size) it->second.resize(static_cast<std::size_t>(size - it->first));
    ++it;
  }
  ownVisible_ = std::min(ownVisible_, size);
  floor_ = size;
  truncated_ = true;
  return platform::dos::kOk;
}

DosError DeferredFile::Flush() {
  const std::uint64_t after = Size().value;
  if (truncated_) {
    // Cut to what stays of the file's own bytes first, so that a file cut and grown again reads
    // zeros where its old bytes were.
    if (const DosError e = Inner().Truncate(ownVisible_); e != platform::dos::kOk) return e;
    if (floor_ > ownVisible_) {
      if (const DosError e = Inner().Truncate(floor_); e != platform::dos::kOk) return e;
    }
    truncated_ = false;
  }
  // From the end of the file to its start: a file grows before its header, at offset 0, counts
  // the slots and pages it gained, so that a process killed half-way never leaves a header that
  // claims more than the file holds.
  while (!extents_.empty()) {
    const auto last = std::prev(extents_.end());
    const auto w = Inner().WriteAt(last->first, last->second.data(), last->second.size());
    if (!w.ok()) return w.error;
    if (w.value != last->second.size()) return platform::dos::kDiskFull;
    extents_.erase(last);
  }
  ownVisible_ = floor_ = after;
  return platform::dos::kOk;
}

}  // namespace termello::isam
