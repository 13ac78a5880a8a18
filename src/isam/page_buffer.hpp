// The `Pagebuffer`: the engine's one cache of index pages, shared by every open fileblock and
// every key. Data-file records are not cached.
//
// Frames are 2436 bytes (the wide page of 2424 bytes, 8 spare bytes for the journal's page image,
// a reference back to the descriptor), each with a 25-byte descriptor; both are counted from the
// heap budget. The descriptors form one circular ring. The head is the least recently used frame
// and the next victim; the descriptor just before the head is the most recently used one.
// Released frames are moved to the head so that free frames are reused before any cached page.
// Lookups go through a hash index on (fileblock, key, page); the ring alone decides the eviction
// order.
//
// Contract:
// - Allocate(keepFree): bit 30 of keepFree limits the buffer to 8 frames; frames are taken while
//   the free heap is at least keepFree + 2461 and one frame fits; fewer than 8 frames free them
//   all again and give 10000.
// - GetPage / NewPage return a frame, or no frame and the error number (10070 short read,
//   10075 short write, 10140 / other DOS numbers, 10010 a page that is not a page of its key,
//   10170 a bad free-chain link), recorded in the EngineErrorState as well for the dump. A frame stays valid until the next GetPage / NewPage may evict
//   it; hold a PinnedPage to keep it across such calls (pinned frames are never evicted).
// - Writing a page writes only its used part, 6 + count * (k + 9) bytes. A failed write keeps the
//   dirty mark.
// - Pages are changed only after the journal hook for the page ran (MarkDirty does not call it;
//   the B-tree does, see journal_hook.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include "isam/page_table.hpp"
#include <vector>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"
#include "isam/index_page.hpp"
#include "platform/heap_budget.hpp"

namespace termello::isam {

inline constexpr std::size_t kFrameSize = 2436;
inline constexpr std::size_t kFrameDescriptorSize = 25;
inline constexpr int kMinFrames = 8;
inline constexpr std::int32_t kFrameLimitBit = 0x40000000;

class Pagebuffer;

// One frame: the wide page plus its bookkeeping. `bytes` holds the page (kWidePageSize) and the
// journal's spare bytes.
struct PageFrame {
  std::uint8_t bytes[kFrameSize]{};
  int descriptor = -1;  // index of its descriptor
  PageView Page() { return PageView(bytes); }
};

// The 25-byte descriptor, in its fields' order; `pins` is the cache's own bookkeeping.
struct FrameDescriptor {
  int prev = -1;
  int next = -1;
  FileLayerBlock* owner = nullptr;  // null = frame free
  std::int32_t page = 0;
  int frame = -1;
  std::uint16_t key = 0;
  bool dirty = false;
  bool journalled = false;  // before-image written and the journal not committed since
  int pins = 0;
};

// What GetPage and NewPage give: a frame, or null and the number of the failure.
struct [[nodiscard]] FrameResult {
  PageFrame* frame = nullptr;
  ErrorNumber error = 0;
  explicit operator bool() const { return frame != nullptr; }
};

class Pagebuffer {
 public:
  Pagebuffer() = default;
  ~Pagebuffer() { FreeAll(); }
  Pagebuffer(const Pagebuffer&) = delete;
  Pagebuffer& operator=(const Pagebuffer&) = delete;

  // Engine start: 0 or 10000 (then no frame is left allocated). `frames` = frames allocated.
  [[nodiscard]] ErrorNumber Allocate(std::int32_t keepFree, int& frames);
  // Engine end.
  void FreeAll();
  bool Allocated() const { return !frames_.empty(); }
  int FrameCount() const { return static_cast<int>(frames_.size()); }

  // The frame of page `page` of key `key`, read from the index file when not cached. The hit
  // path is in the header: every step of every key operation comes here.
  FrameResult GetPage(FileLayerBlock& fb, int key, std::int32_t page) { return GetPage(fb, fb.Key(key), key, page); }
  // The same for a caller that holds the key's descriptor already (`desc` is fb.Key(key)).
  FrameResult GetPage(FileLayerBlock& fb, const FileDescriptor& desc, int key, std::int32_t page) {
    if (page < 1 || page > desc.numberAllocated) return NotAPage(fb);
    if (const auto* e = lookup_.find(PageId{&fb, page, static_cast<std::uint16_t>(key)}); e != nullptr) {
      return FrameResult{Hit(e->second), 0};
    }
    return Load(fb, key, page);
  }
  // A new page for key `key`: from the key's free chain, else the next page number (the file
  // grows by a row when needed). The frame is zeroed (count 0, leftmost 0) and dirty; the key
  // header is changed. No frame on failure, with the header as it was.
  FrameResult NewPage(FileLayerBlock& fb, int key, std::int32_t& page);
  void MarkDirty(PageFrame& frame);
  // Puts the frame's page on its key's free chain (its link written to the page's first 4
  // bytes on disk) and releases the frame. 0, or the number of the write failure (recorded).
  [[nodiscard]] ErrorNumber FreePage(FileLayerBlock& fb, PageFrame& frame);
  // Writes every dirty frame of fb, then its changed key headers; with release the frames become
  // free. 0, or the number of the first failure (recorded).
  [[nodiscard]] ErrorNumber WriteBack(FileLayerBlock& fb, bool release);
  // Releases frames without writing.
  void Forget(const FileLayerBlock& fb);
  void Forget(const FileLayerBlock& fb, int key);

  // The cached frame of a page, or null; does not change the ring order.
  PageFrame* Cached(const FileLayerBlock& fb, int key, std::int32_t page);
  FrameDescriptor& DescriptorOf(const PageFrame& frame) {
    return descriptors_[static_cast<std::size_t>(frame.descriptor)];
  }
  std::int32_t PageNumberOf(const PageFrame& frame) { return DescriptorOf(frame).page; }
  // Clears every frame's journalled mark (after the journal was committed).
  void ClearJournalled();

  void Pin(PageFrame& frame) { ++DescriptorOf(frame).pins; }
  void Unpin(PageFrame& frame) { --DescriptorOf(frame).pins; }

  // Test view: owners and page numbers in ring order from the head (LRU first).
  struct RingEntry {
    const FileLayerBlock* owner;
    int key;
    std::int32_t page;
    bool dirty;
  };
  std::vector<RingEntry> RingFromHead() const;

 private:
  struct PageId {
    const FileLayerBlock* owner;
    std::int32_t page;
    std::uint16_t key;
    bool operator==(const PageId&) const = default;
  };
  // The table spreads the bits itself (it multiplies the hash by a constant and takes the high
  // bits), so the hash only has to keep distinct ids apart.
  struct PageIdHash {
    std::size_t operator()(const PageId& id) const noexcept {
      return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(id.owner) ^
                                      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id.page)) << 16 | id.key));
    }
  };

  void Unlink(int d) {
    FrameDescriptor& x = descriptors_[static_cast<std::size_t>(d)];
    descriptors_[static_cast<std::size_t>(x.prev)].next = x.next;
    descriptors_[static_cast<std::size_t>(x.next)].prev = x.prev;
  }
  void InsertBefore(int d, int before) {
    FrameDescriptor& b = descriptors_[static_cast<std::size_t>(before)];
    FrameDescriptor& x = descriptors_[static_cast<std::size_t>(d)];
    x.prev = b.prev;
    x.next = before;
    descriptors_[static_cast<std::size_t>(b.prev)].next = d;
    b.prev = d;
  }
  // Puts d just before the head (the head itself moves the head on by one).
  void MakeMostRecent(int d) {
    if (d == head_) {
      head_ = descriptors_[static_cast<std::size_t>(d)].next;
      return;
    }
    if (descriptors_[static_cast<std::size_t>(head_)].prev == d) return;
    Unlink(d);
    InsertBefore(d, head_);
  }
  // Frame d belongs to descriptor d for the buffer's lifetime (Allocate pairs them).
  PageFrame* Hit(int d) {
    MakeMostRecent(d);
    return frames_[static_cast<std::size_t>(d)].get();
  }
  FrameResult NotAPage(FileLayerBlock& fb);
  FrameResult Load(FileLayerBlock& fb, int key, std::int32_t page);
  void Release(int d);
  void GatherFree();
  int Victim();
  [[nodiscard]] ErrorNumber WriteFrame(FileLayerBlock& fb, int d, bool reuse);
  [[nodiscard]] ErrorNumber ReadFrame(FileLayerBlock& fb, int d, int key, std::int32_t page);
  [[nodiscard]] ErrorNumber GrowRows(FileLayerBlock& fb, std::int32_t page);

  std::vector<std::unique_ptr<PageFrame>> frames_;
  std::vector<FrameDescriptor> descriptors_;
  FlatMap<PageId, int, PageIdHash> lookup_;
  int head_ = -1;
  std::vector<platform::HeapReservation> reservations_;
  std::vector<std::uint8_t> io_;  // one page in disk form
  std::vector<std::uint8_t> zeroRow_;  // zeros of the longest row grown so far
};

// Keeps one frame from being evicted for the lifetime of the holder. Made from a FrameResult
// that has no frame, it is empty and keeps the number of the failure.
class PinnedPage {
 public:
  PinnedPage() = default;
  PinnedPage(Pagebuffer& pb, FrameResult got) : frame_(got.frame), pb_(&pb), error_(got.error) {
    if (frame_ != nullptr) pb_->Pin(*frame_);
  }
  ~PinnedPage() { Reset(); }
  PinnedPage(PinnedPage&& o) noexcept : frame_(o.frame_), pb_(o.pb_), error_(o.error_) { o.frame_ = nullptr; }
  PinnedPage& operator=(PinnedPage&& o) noexcept {
    if (this != &o) {
      Reset();
      frame_ = o.frame_;
      pb_ = o.pb_;
      error_ = o.error_;
      o.frame_ = nullptr;
    }
    return *this;
  }
  PinnedPage(const PinnedPage&) = delete;
  PinnedPage& operator=(const PinnedPage&) = delete;
  void Reset() {
    if (frame_ != nullptr) pb_->Unpin(*frame_);
    frame_ = nullptr;
  }
  explicit operator bool() const { return frame_ != nullptr; }
  PageFrame* get() const { return frame_; }
  PageView Page() const { return frame_->Page(); }
  // The number of the failure that left it empty.
  ErrorNumber Error() const { return error_; }

 private:
  PageFrame* frame_ = nullptr;
  Pagebuffer* pb_ = nullptr;
  ErrorNumber error_ = 0;
};

}  // namespace termello::isam
