// The data file of an open fileblock seen through a small cache of its blocks: a slot read is
// served from memory when its block was read before, and a miss reads the whole aligned block,
// so that the slots beside it (the next record of a walk in slot order, the slot a delete reads
// again for its status) cost no further system call.
//
// A miss outside a file that fits the cache whole, and not beside the block of the last miss
// (a walk in slot order), reads only the bytes asked for and caches nothing: random reads over
// a large file would pay for a block each and seldom use it again.
//
// Every write goes through to the file at once, in the order it was made, and also into the
// cached blocks it touches: the file sees exactly the writes and commits it would see without
// the cache, so every durability rule (journal.hpp) holds unchanged and a failed write fails
// where it was made. What the cache adds is only that reads may come from memory; that is
// right while no one else writes the file. A fileblock without Net is alone with its files. A
// fileblock with Net learns at each of its locks whether another station changed the files since
// its last one, and rereads the data file's header then (change_set.hpp); the cache forgets its
// blocks right there, as it does whenever that header is read again for any other reason (a
// replay, the lock protocol's "reread everything"). Between two of its locks no other station can
// write. A station reading without locks learns nothing of the others and has no cache.
// A read larger than a block passes by the cache (the file is always current), so the rebuild's
// and the open check's long reads do not push the slots out.
//
// Contract: as platform::File. A read that fails or a write that fails (or takes fewer bytes)
// drops the blocks it touched. Truncate drops every block that reaches past the new end.
#pragma once

#include <cstdint>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/forwarding_file_system.hpp"
#include "isam/file_layer_block.hpp"

namespace termello::isam {

class SlotCache final : public platform::ForwardingFile {
 public:
  static constexpr std::size_t kBlockBytes = 4096;
  static constexpr std::size_t kBlocks = 64;

  // The cache over `file` (kBlocks * kBlockBytes bytes, outside the page buffer).
  explicit SlotCache(std::unique_ptr<platform::File> file);

  platform::DosResult<std::size_t> ReadAt(std::uint64_t offset, void* buf, std::size_t n) override;
  platform::DosResult<std::size_t> WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override;
  platform::DosError Truncate(std::uint64_t size) override;
  // Every write is in the file at once, so the file's own bytes are what a read gives.
  platform::DosResult<std::unique_ptr<platform::FileView>> MapForReading(std::uint64_t offset, std::size_t n) override {
    return Inner().MapForReading(offset, n);
  }
  platform::DosError Close() override {
    DropAll();
    return Inner().Close();
  }

  // Drops every cached block and what it knew of the file's size: the file may have been
  // changed by someone else.
  void Forget();

 private:
  struct Block {
    std::uint64_t number = 0;
    std::size_t valid = 0;   // bytes of the file in it; fewer than kBlockBytes only at the end
    std::uint64_t used = 0;  // when it was last used, for the eviction
    bool filled = false;
  };

  Block* Find(std::uint64_t number);
  bool WorthABlock(std::uint64_t number);
  platform::DosResult<std::size_t> Load(std::uint64_t number, Block*& loaded);
  std::uint8_t* Bytes(const Block& b) { return &bytes_[static_cast<std::size_t>(&b - blocks_.data()) * kBlockBytes]; }
  void Drop(Block& b);
  void DropAll();
  void Note(std::uint64_t offset, const std::uint8_t* in, std::size_t n);

  std::vector<Block> blocks_;
  std::vector<std::uint8_t> bytes_;
  std::unordered_map<std::uint64_t, std::size_t> where_;  // block number -> index in blocks_
  std::uint64_t clock_ = 0;
  Block* partial_ = nullptr;  // the block that ends the file, when it is cached
  std::uint64_t size_ = 0;    // the file's size, as this handle's own writes left it
  bool sizeKnown_ = false;    // asked of the file again at the next miss when not
  std::uint64_t lastMiss_ = UINT64_MAX;
};

// Drops fb's cached slots (also under the held writes of a change group): another station may
// have changed the data file.
void ForgetCachedSlots(FileLayerBlock& fb);
// True when fb's data file may be read through a SlotCache: opened without Net, or with Net
// and taking part in the locking (which tells it of the other stations' changes).
bool MayCacheSlots(const FileLayerBlock& fb);

}  // namespace termello::isam
