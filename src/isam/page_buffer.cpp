// The page buffer: frames, the LRU ring, the hash index, and the reads and writes of index pages
// (contract in page_buffer.hpp).
//
// Ring discipline: MakeMostRecent puts a frame just before the head (or advances the head when
// the frame is the head); a released frame becomes the head. Moving each released frame to the
// head keeps the cached frames in the same order as gathering all free frames at the head would,
// so the eviction order is the same: free frames first, then least recently used.
#include "isam/file_io.hpp"
#include "isam/page_buffer.hpp"

#include <climits>
#include <span>

#include "isam/engine_error_state.hpp"
#include "isam/index_file.hpp"
#include "isam/journal_hook.hpp"

namespace termello::isam {

namespace {

// A row holds one page slot for each key, and headerOffset is the key's place inside the row. With
// rowSize 1000 and headerOffset 200, page 3 starts at 3 * 1000 + 200 = 3200. The product is formed
// in 64 bits, since page * rowSize can exceed 32 bits.
std::uint64_t PageOffset(const FileLayerBlock& fb, int key, std::int32_t page) {
  return static_cast<std::uint64_t>(page) * static_cast<std::uint64_t>(fb.rowSize) +
         static_cast<std::uint64_t>(fb.Key(key).headerOffset);
}

}  // namespace

ErrorNumber Pagebuffer::Allocate(std::int32_t keepFree, int& frames) {
  FreeAll();
  std::int64_t limit = INT64_MAX;
  if ((keepFree & kFrameLimitBit) != 0) {
    // The flag must be cleared before keepFree serves as a byte count below; left in, it would
    // demand about 1 GB of extra free heap.
    keepFree &= ~kFrameLimitBit;
    limit = kMinFrames;
  }
  const std::size_t perFrame = kFrameSize + kFrameDescriptorSize;
  platform::HeapBudget& heap = platform::Heap();
  // The total free heap and the largest block are tested separately, because a fragmented heap can
  // have enough bytes in sum and still have no room for one frame.
  while (static_cast<std::int64_t>(heap.Free()) >=
             static_cast<std::int64_t>(keepFree) + static_cast<std::int64_t>(perFrame) &&
         heap.LargestFree() >= kFrameSize && static_cast<std::int64_t>(frames_.size()) < limit) {
    platform::HeapReservation r(perFrame);
    if (!r.ok()) break;
    reservations_.push_back(std::move(r));
    const int d = static_cast<int>(descriptors_.size());
    auto frame = std::make_unique<PageFrame>();
    frame->descriptor = d;
    frames_.push_back(std::move(frame));
    FrameDescriptor desc;
    desc.frame = d;
    descriptors_.push_back(desc);
    if (head_ < 0) {
      head_ = d;
      descriptors_[d].prev = descriptors_[d].next = d;
    } else {
      // Right after the head.
      const int after = descriptors_[head_].next;
      // The first frame stays head and each later one is linked in behind it, so after three
      // frames the ring reads 0, 2, 1 from the head.
      descriptors_[d].prev = head_;
      descriptors_[d].next = after;
      descriptors_[head_].next = d;
      descriptors_[after].prev = d;
    }
  }
  if (frames_.size() < static_cast<std::size_t>(kMinFrames)) {
    FreeAll();
    frames = 0;
    return err::kTooFewFrames;
  }
  frames = static_cast<int>(frames_.size());
  io_.assign(kWidePageSize, 0);
  return 0;
}

void Pagebuffer::FreeAll() {
  lookup_.clear();
  frames_.clear();
  descriptors_.clear();
  reservations_.clear();
  head_ = -1;
}

void Pagebuffer::Release(int d) {
  FrameDescriptor& x = descriptors_[d];
  // The hash entry is found through owner, page and key, so it has to be erased before those
  // fields are reset. A frame without an owner has no entry.
  if (x.owner != nullptr) lookup_.erase(PageId{x.owner, x.page, x.key});
  x.owner = nullptr;
  x.page = 0;
  x.key = 0;
  x.dirty = false;
  x.journalled = false;
  x.pins = 0;
  // The ring has no separate free list: being at the head is what makes this frame the next
  // victim. Dirty contents are dropped here, so a caller that needs them must call WriteFrame
  // first.
  if (d != head_) {
    Unlink(d);
    InsertBefore(d, head_);
    head_ = d;
  }
}

// Walks from the head, at most once round the ring, past pinned frames. The result is -1 when no
// frame is unpinned; callers turn that into kTooFewFrames.
int Pagebuffer::Victim() {
  int d = head_;
  for (std::size_t n = 0; n < descriptors_.size(); ++n, d = descriptors_[d].next) {
    if (descriptors_[d].pins == 0) return d;
  }
  return -1;
}

PageFrame* Pagebuffer::Cached(const FileLayerBlock& fb, int key, std::int32_t page) {
  const auto it = lookup_.find(PageId{&fb, page, static_cast<std::uint16_t>(key)});
  return it == lookup_.end() ? nullptr : frames_[static_cast<std::size_t>(descriptors_[it->second].frame)].get();
}

ErrorNumber Pagebuffer::WriteFrame(FileLayerBlock& fb, int d, bool /*reuse*/) {
  EngineErrorState& es = fb.Errors();
  FrameDescriptor& x = descriptors_[d];
  // Write-ahead: the before-images reach the disk before any page of a change does (also a
  // new page taken from the free chain, whose link the journal restores).
  if (const ErrorNumber e = journal::BeforePageWrite(fb); e != 0) return es.Fail(e);
  // The journal has just been brought to disk, so the marks of the other frames are out of date as
  // well, not just this one's.
  if (x.journalled) ClearJournalled();
  const int key = x.key;
  const int k = fb.Key(key).keyLength;
  const std::uint8_t* wide = frames_[static_cast<std::size_t>(x.frame)]->bytes;
  const int count = GetLe16(wide);
  // At key length 30 the used part of the wide form is the disk form.
  const std::uint8_t* out = wide;
  if (k != static_cast<int>(kWideSlotSize) - 9) {
    NarrowPage(wide, k, io_.data());
    out = io_.data();
  }
  // The length follows the entry count: with key length 10 and 5 entries it is 6 + 5 * 19 = 101
  // bytes. What lies behind that in the page's slot on disk stays as it was.
  const std::size_t n = UsedPageBytes(k, count);
  if (const ErrorNumber e = WriteAll(es, *fb.index.file, PageOffset(fb, key, x.page), out, n); e != 0) return e;
  // Reached only after a successful write, so a page whose write failed stays dirty and can be
  // written again.
  x.dirty = false;
  return 0;
}

// Reads the full recordLength although WriteFrame stores just the used part; the zero rows from
// GrowRows make those bytes exist in the file. A failure in WidenPage may leave the frame half
// filled, so the caller must not publish it.
ErrorNumber Pagebuffer::ReadFrame(FileLayerBlock& fb, int d, int key, std::int32_t page) {
  EngineErrorState& es = fb.Errors();
  const FileDescriptor& desc = fb.Key(key);
  const auto size = static_cast<std::size_t>(desc.recordLength);
  if (const ErrorNumber e = ReadAll(es, *fb.index.file, PageOffset(fb, key, page), io_.data(), size); e != 0) return e;
  PageFrame& frame = *frames_[static_cast<std::size_t>(descriptors_[d].frame)];
  if (!WidenPage(io_.data(), size, desc.keyLength, frame.bytes)) return es.Fail(err::kIndexUnusable);
  return 0;
}

FrameResult Pagebuffer::NotAPage(FileLayerBlock& fb) { return FrameResult{nullptr, fb.Errors().Fail(err::kIndexUnusable)}; }

// GetPage on a miss: the victim frame (written first when dirty) takes the page from the file.
FrameResult Pagebuffer::Load(FileLayerBlock& fb, int key, std::int32_t page) {
  EngineErrorState& es = fb.Errors();
  const int d = Victim();
  if (d < 0) return FrameResult{nullptr, es.Fail(err::kTooFewFrames)};
  FrameDescriptor& x = descriptors_[d];
  if (x.owner != nullptr && x.dirty) {
    // The victim may belong to another fileblock, hence its own owner is passed. If the write
    // fails, the victim keeps its page, its hash entry and its dirty mark, and the requested page
    // is not loaded.
    if (const ErrorNumber e = WriteFrame(*x.owner, d, true); e != 0) return FrameResult{nullptr, e};
  }
  if (x.owner != nullptr) lookup_.erase(PageId{x.owner, x.page, x.key});
  // With the owner cleared before the read, a failed read leaves no descriptor or hash entry that
  // claims the old or the new page, and Release does not erase the entry a second time.
  x.owner = nullptr;
  x.journalled = false;
  if (const ErrorNumber e = ReadFrame(fb, d, key, page); e != 0) {
    Release(d);
    return FrameResult{nullptr, e};
  }
  x.owner = &fb;
  x.page = page;
  x.key = static_cast<std::uint16_t>(key);
  x.dirty = false;
  lookup_.emplace(PageId{&fb, page, static_cast<std::uint16_t>(key)}, d);
  return FrameResult{Hit(d), 0};
}

ErrorNumber Pagebuffer::GrowRows(FileLayerBlock& fb, std::int32_t page) {
  // One zero row, kept between calls: a tree that grows page by page allocates nothing here.
  if (zeroRow_.size() < static_cast<std::size_t>(fb.rowSize)) zeroRow_.assign(static_cast<std::size_t>(fb.rowSize), 0);
  // The kept buffer may be longer than this fileblock's row, since it is shared by fileblocks, so
  // the span is cut to rowSize.
  const std::span<const std::uint8_t> row(zeroRow_.data(), static_cast<std::size_t>(fb.rowSize));
  // Rows are shared by the keys of the fileblock. With rowsAllocated 3 and page 5, rows 4 and 5
  // are written; another key that later reaches page 5 writes nothing. The count rises after each
  // successful write, so a retry goes on at the row that failed.
  while (fb.rowsAllocated < page) {
    const std::uint64_t offset =
        (static_cast<std::uint64_t>(fb.rowsAllocated) + 1) * static_cast<std::uint64_t>(fb.rowSize);
    if (const ErrorNumber e = WriteAll(fb.Errors(), *fb.index.file, offset, row.data(), row.size()); e != 0) return e;
    ++fb.rowsAllocated;
  }
  return 0;
}

FrameResult Pagebuffer::NewPage(FileLayerBlock& fb, int key, std::int32_t& page) {
  EngineErrorState& es = fb.Errors();
  FileDescriptor& desc = fb.Key(key);
  // The frame first: evicting a dirty page may fail, and then nothing has changed yet.
  const int d = Victim();
  if (d < 0) return FrameResult{nullptr, es.Fail(err::kTooFewFrames)};
  {
    FrameDescriptor& x = descriptors_[d];
    if (x.owner != nullptr && x.dirty) {
      if (const ErrorNumber e = WriteFrame(*x.owner, d, true); e != 0) return FrameResult{nullptr, e};
    }
    Release(d);
  }
  // The value -2 means that the page does not come from the free chain. It must differ from -1,
  // which is a valid link and marks the end of the chain.
  std::int32_t link = -2;
  std::int32_t p = 0;
  if (desc.firstFree != -1) {
    p = desc.firstFree;
    if (p < 1 || p > desc.numberAllocated || desc.numberFree < 1) return FrameResult{nullptr, es.Fail(err::kFreeChainCorrupted)};
    // A cached copy of the reused page would hold old contents under the same hash key as the new
    // frame, so it is released unwritten.
    if (PageFrame* stale = Cached(fb, key, p); stale != nullptr) Release(stale->descriptor);
    std::uint8_t b[4];
    if (const ErrorNumber e = ReadAll(es, *fb.index.file, PageOffset(fb, key, p), b, sizeof b); e != 0) return FrameResult{nullptr, e};
    link = GetLe32(b);
    // Checked before the header takes it over: a link outside the allocated pages, or one that
    // points to its own page, would send later allocations to a wrong page or round in a circle.
    if (link != -1 && (link < 1 || link > desc.numberAllocated || link == p)) {
      return FrameResult{nullptr, es.Fail(err::kFreeChainCorrupted)};
    }
  } else {
    if (desc.numberAllocated == INT32_MAX) return FrameResult{nullptr, es.Fail(err::kIndexUnusable)};
    p = desc.numberAllocated + 1;
    if (const ErrorNumber e = GrowRows(fb, p); e != 0) return FrameResult{nullptr, e};
  }
  // Runs before the first header change, so a failure leaves the header as it was. Rows already
  // added by GrowRows remain and are used by the next attempt.
  if (const ErrorNumber e = journal::HeaderBeforeImage(fb, key, link); e != 0) return FrameResult{nullptr, es.Fail(e)};
  if (link != -2) {
    // Example: firstFree 4, and page 4 on disk holds link 6. Page 4 is handed out, firstFree
    // becomes 6 and numberFree drops by one.
    desc.firstFree = link;
    --desc.numberFree;
    desc.lastAllocFromChain = true;
  } else {
    desc.numberAllocated = p;
    desc.lastAllocFromChain = false;
  }
  desc.headerChanged = true;
  FrameDescriptor& x = descriptors_[d];
  PageFrame& frame = *frames_[static_cast<std::size_t>(x.frame)];
  std::memset(frame.bytes, 0, kWidePageSize);
  x.owner = &fb;
  x.page = p;
  x.key = static_cast<std::uint16_t>(key);
  x.dirty = true;
  x.journalled = false;
  lookup_.emplace(PageId{&fb, p, static_cast<std::uint16_t>(key)}, d);
  // Release left the frame at the victim end of the ring; without this step the new page would be
  // among the first to be evicted.
  MakeMostRecent(d);
  page = p;
  return FrameResult{&frame, 0};
}

// Without the mark, eviction and WriteBack skip the frame and its changes are lost.
void Pagebuffer::MarkDirty(PageFrame& frame) { DescriptorOf(frame).dirty = true; }

ErrorNumber Pagebuffer::FreePage(FileLayerBlock& fb, PageFrame& frame) {
  EngineErrorState& es = fb.Errors();
  const int d = frame.descriptor;
  FrameDescriptor& x = descriptors_[d];
  const int key = x.key;
  FileDescriptor& desc = fb.Key(key);
  // The link overwrites the start of the page directly on disk, so the journal has to be there
  // first, just as in WriteFrame.
  if (const ErrorNumber e = journal::BeforePageWrite(fb); e != 0) return es.Fail(e);
  if (x.journalled) ClearJournalled();
  std::uint8_t b[4];
  PutLe32(b, desc.firstFree);
  if (const ErrorNumber e = WriteAll(es, *fb.index.file, PageOffset(fb, key, x.page), b, sizeof b); e != 0) return e;
  // The chain works as a stack: with firstFree 6, freeing page 4 writes 6 into page 4 and sets
  // firstFree to 4, so NewPage hands out 4 next. The page number is taken before Release resets it
  // to 0.
  desc.firstFree = x.page;
  ++desc.numberFree;
  desc.headerChanged = true;
  Release(d);
  return 0;
}

ErrorNumber Pagebuffer::WriteBack(FileLayerBlock& fb, bool release) {
  // The key headers written below are journalled too (write-ahead).
  if (const ErrorNumber e = journal::BeforePageWrite(fb); e != 0) return e;
  for (std::size_t d = 0; d < descriptors_.size(); ++d) {
    FrameDescriptor& x = descriptors_[d];
    if (x.owner != &fb) continue;
    if (!x.dirty) continue;
    if (const ErrorNumber e = WriteFrame(fb, static_cast<int>(d), release); e != 0) return e;
  }
  // Comes after the whole loop, since releasing discards contents. After a failed write nothing
  // has been released, and the headers are not written.
  if (release) Forget(fb);
  return WriteChangedKeyHeaders(fb);
}

void Pagebuffer::Forget(const FileLayerBlock& fb) {
  // Goes by descriptor index and not along the ring, because Release relinks the ring during the
  // loop.
  for (std::size_t d = 0; d < descriptors_.size(); ++d) {
    if (descriptors_[d].owner == &fb) Release(static_cast<int>(d));
  }
}

void Pagebuffer::Forget(const FileLayerBlock& fb, int key) {
  for (std::size_t d = 0; d < descriptors_.size(); ++d) {
    if (descriptors_[d].owner == &fb && descriptors_[d].key == key) Release(static_cast<int>(d));
  }
}

void Pagebuffer::ClearJournalled() {
  for (FrameDescriptor& x : descriptors_) x.journalled = false;
}

std::vector<Pagebuffer::RingEntry> Pagebuffer::RingFromHead() const {
  std::vector<RingEntry> out;
  int d = head_;
  // The ring is circular and has no end mark, so the number of descriptors ends the walk. Free
  // frames appear with a null owner.
  for (std::size_t n = 0; n < descriptors_.size(); ++n, d = descriptors_[d].next) {
    const FrameDescriptor& x = descriptors_[d];
    out.push_back(RingEntry{x.owner, x.key, x.page, x.dirty});
  }
  return out;
}

}  // namespace termello::isam
