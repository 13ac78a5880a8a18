// Fuzz target: a data file and an index file taken from the input are opened and walked. Every
// outcome must be an engine error number; a crash, a hang or a read outside a buffer is a bug.
//
// Input: byte 0 and 1 = length of the data-file part (little-endian, taken modulo the input
// size), then the data file, then the index file. The files live in a memory file system.
#include <cstddef>
#include <cstdint>
#include <string>

#include "isam/btree.hpp"
#include "isam/data_file_format.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/index_check.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "platform/memory_file_system.hpp"

using namespace termello;

namespace {

void Put(platform::FileSystem& fs, const char* name, const std::uint8_t* p, std::size_t n) {
  auto f = fs.Create(name);
  if (f.ok() && n > 0) (void)f.value->WriteAt(0, p, n);
}

void Walk(isam::FileLayerBlock* fb) {
  std::int32_t used = 0, len = 0;
  (void)isam::UsedRecs(fb, used);
  (void)isam::FileLen(fb, len);
  std::uint8_t record[65536 + 16];
  const std::int32_t L = fb->descriptors[0].recordLength;
  for (std::int32_t s = 1; s < len && s <= 64; ++s) {
    if (L <= static_cast<std::int32_t>(sizeof record)) (void)isam::GetRec(fb, s, record);
    std::int32_t status = 0;
    (void)isam::ReadStatus(fb, s, status);
  }
  for (int k = 1; k <= fb->numberOfKeys; ++k) {
    (void)isam::CheckIndex(*fb, k);
    std::int32_t ref = 0;
    std::string text;
    (void)isam::ClearKey(*fb, k);
    for (int i = 0; i < 300 && isam::NextKey(*fb, k, ref, text) == 0; ++i) {
    }
    (void)isam::ClearKey(*fb, k);
    for (int i = 0; i < 50 && isam::PrevKey(*fb, k, ref, text) == 0; ++i) {
    }
    std::string found;
    (void)isam::SearchKey(*fb, k, "M", ref, found);
    // Changes walk the same pages and free chains.
    (void)isam::AddKey(*fb, k, "F", 1);
    (void)isam::DeleteKey(*fb, k, "F", 1);
  }
  std::uint8_t fresh[65536 + 16] = {};
  std::int32_t slot = 0;
  if (L <= static_cast<std::int32_t>(sizeof fresh) && isam::AddRec(fb, fresh, slot) == 0)
    (void)isam::DeleteRec(fb, slot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::MemoryFileSystem* fs = [] {
    auto* m = new platform::MemoryFileSystem();
    platform::SetFiles(m);
    (void)isam::StartFileLayer(0, static_cast<std::int32_t>(platform::Heap().Free()) - 200000);
    return m;
  }();
  if (size < 2) return 0;
  std::size_t split = static_cast<std::size_t>(data[0] | (data[1] << 8));
  data += 2;
  size -= 2;
  split = size == 0 ? 0 : split % (size + 1);
  Put(*fs, "F.DAT", data, split);
  Put(*fs, "F.IX", data + split, size - split);
  for (bool saveModus : {false, true}) {
    isam::OpenFlags flags;
    flags.saveModus = saveModus;
    isam::FileLayerBlock* fb = isam::OpenFileBlock("F", flags);
    if (fb == nullptr) continue;
    Walk(fb);
    (void)isam::CloseFileBlock(fb);
  }
  return 0;
}
