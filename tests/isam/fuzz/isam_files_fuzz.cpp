// Fuzz target: a data file and an index file taken from the input are opened and walked, and
// then the data file is rebuilt (its keys sorted through a small spill buffer). Every outcome
// must be an engine error number; a crash, a hang or a read outside a buffer is a bug, and so is
// a rebuild that reports success over an index that does not pass its check.
//
// Input: byte 0 and 1 = length of the data-file part (little-endian, taken modulo the input
// size), then the data file, then the index file. The files live in a memory file system.
//
// Seeds: with the environment variable ISAM_FUZZ_SEEDS set to a folder, the target writes valid
// inputs there and ends before fuzzing (scripts/fuzz.sh does this for the corpus): an empty
// fileblock, a few records with a free slot, and many records whose indexes have several levels
// and free pages - each made by the engine itself, so the fuzzer starts from files it accepts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <vector>

#include "fuzz_files.hpp"
#include "isam/btree.hpp"
#include "isam/data_file_format.hpp"
#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/index_check.hpp"
#include "isam/rebuild.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "support/memory_file_system.hpp"

using namespace termello;

namespace {

void Walk(isam::Engine& engine, isam::FileLayerBlock* fb) {
  std::int32_t used = 0, len = 0;
  (void)isam::UsedRecs(engine, fb, used);
  (void)isam::FileLen(engine, fb, len);
  std::uint8_t record[65536 + 16];
  const std::int32_t L = fb->descriptors[0].recordLength;
  for (std::int32_t s = 1; s < len && s <= 64; ++s) {
    if (L <= static_cast<std::int32_t>(sizeof record)) (void)isam::GetRec(engine, fb, s, record);
    std::int32_t status = 0;
    (void)isam::ReadStatus(engine, fb, s, status);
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
  if (L <= static_cast<std::int32_t>(sizeof fresh) && isam::AddRec(engine, fb, fresh, slot) == 0)
    (void)isam::DeleteRec(engine, fb, slot);
}

// The data file rebuilt with the seeds' key definitions: whatever the slots hold, a successful
// rebuild leaves sound trees.
void RebuildAndCheck(isam::Engine& engine, platform::FileSystem& fs) {
  static const isam::KeyInfo keys[2] = {{4, 0}, {2, 1}};
  isam::RebuildRequest r;
  r.name = "F";
  r.recordLength = 24;
  r.numberOfKeys = 2;
  r.keys = keys;
  r.bufferLength = 24;
  r.sortMemory = 512;  // a few entries per run: the spill file and its merge get their share
  r.buildKey = [](int key, std::span<const std::uint8_t> rec) {
    const char* p = reinterpret_cast<const char*>(rec.data());
    return key == 1 ? std::string(p + 4, 4) : std::string(p + 8, 2);
  };
  if (isam::RebuildFileBlock(engine, r) == 0) {
    isam::FileLayerBlock* fb = isam::OpenFileBlock(engine, "F", {}).fb;
    if (fb == nullptr) std::abort();
    for (int k = 1; k <= 2; ++k) {
      if (!isam::CheckIndex(*fb, k).ok) std::abort();
    }
    (void)isam::CloseFileBlock(engine, fb);
  }
  for (const char* name : {"F.SAV", "F.MSG", "F.SRT", "F.DAT", "F.IX"}) (void)fs.Remove(name);
}

// ---- seeds ----------------------------------------------------------------------------------

// A fileblock of `records` records (record length 24; key 1 unique of 4 bytes, key 2 of 2 bytes
// with duplicates), every `dropEvery`-th one and those from `dropFrom` on deleted again (merged
// pages go to the free chains), as one fuzz input.
std::vector<std::uint8_t> SeedImage(isam::Engine& engine, int records, int dropEvery, int dropFrom) {
  constexpr std::int32_t kL = 24;
  const isam::KeyInfo keys[2] = {{4, 0}, {2, 1}};
  if (isam::MakeFileBlock(engine, "F", kL, 2, keys) != 0) return {};
  isam::FileLayerBlock* fb = isam::OpenFileBlock(engine, "F", {}).fb;
  if (fb == nullptr) return {};
  std::vector<std::int32_t> slots;
  for (int i = 0; i < records; ++i) {
    std::uint8_t r[kL] = {};
    const int n = (i * 37) % 1000;  // scrambled, so the tree grows in the middle too
    const std::string k1 = {static_cast<char>('A' + n / 100), static_cast<char>('0' + n / 10 % 10),
                            static_cast<char>('0' + n % 10), '.'};
    const std::string k2 = {static_cast<char>('a' + i % 5), 'x'};
    std::memcpy(r + 4, k1.data(), 4);
    std::memcpy(r + 8, k2.data(), 2);
    std::int32_t slot = 0;
    if (isam::AddRec(engine, fb, r, slot) != 0 || isam::AddKey(*fb, 1, k1, slot) != 0 ||
        isam::AddKey(*fb, 2, k2, slot) != 0)
      break;
    if ((dropEvery > 0 && i % dropEvery == 0) || i >= dropFrom) {
      (void)isam::DeleteKey(*fb, 1, k1, slot);
      (void)isam::DeleteKey(*fb, 2, k2, slot);
      (void)isam::DeleteRec(engine, fb, slot);
    }
  }
  if (isam::CloseFileBlock(engine, fb) != 0) return {};
  const std::vector<std::uint8_t> data = fuzz::FileBytes("F.DAT"), index = fuzz::FileBytes("F.IX");
  if (data.size() > 0xFFFF) return {};  // the split is a 16-bit length
  std::vector<std::uint8_t> input = {static_cast<std::uint8_t>(data.size()),
                                     static_cast<std::uint8_t>(data.size() >> 8)};
  input.insert(input.end(), data.begin(), data.end());
  input.insert(input.end(), index.begin(), index.end());
  return input;
}

void WriteSeeds(const std::string& folder) {
  platform::MemoryFileSystem memory;
  platform::SetFiles(&memory);
  isam::Engine engine(memory);
  (void)isam::StartFileLayer(engine, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 200000);
  struct Seed {
    const char* name;
    int records;
    int dropEvery;
    int dropFrom;
  } const seeds[] = {{"seed-empty", 0, 0, 0}, {"seed-few", 5, 3, 5}, {"seed-many", 600, 4, 150}};
  for (const Seed& s : seeds) {
    const std::vector<std::uint8_t> input = SeedImage(engine, s.records, s.dropEvery, s.dropFrom);
    if (input.empty()) {
      std::fprintf(stderr, "seed %s could not be made\n", s.name);
      std::exit(1);
    }
    // The seed must be a fileblock the engine accepts, with sound trees.
    isam::FileLayerBlock* fb = isam::OpenFileBlock(engine, "F", {}).fb;
    if (fb == nullptr) {
      std::fprintf(stderr, "seed %s does not open: %u\n", s.name, static_cast<unsigned>(engine.ErrorState().errorNumber));
      std::exit(1);
    }
    for (int k = 1; k <= fb->numberOfKeys; ++k) {
      const isam::IndexCheckResult c = isam::CheckIndex(*fb, k);
      if (!c.ok) {
        std::fprintf(stderr, "seed %s key %d: %s\n", s.name, k, c.problem.c_str());
        std::exit(1);
      }
      std::fprintf(stderr, "%s key %d: %d entries, height %d, %d free pages\n", s.name, k,
                   static_cast<int>(c.entries), c.height, static_cast<int>(c.freePages));
    }
    (void)isam::CloseFileBlock(engine, fb);
    const std::string path = folder + "/" + s.name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(input.data(), 1, input.size(), f) != input.size()) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      std::exit(1);
    }
    std::fclose(f);
  }
  isam::StopFileLayer(engine);
  platform::SetFiles(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  if (const char* folder = std::getenv("ISAM_FUZZ_SEEDS"); folder != nullptr && *folder != 0) {
    WriteSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  struct Fuzzing {
    platform::MemoryFileSystem* files;
    isam::Engine* engine;
  };
  // The callback has nothing but its input: what it works on lives as long as the fuzzing process.
  static const Fuzzing fuzzing = [] {
    auto* m = new platform::MemoryFileSystem();
    platform::SetFiles(m);
    auto* engine = new isam::Engine(*m);
    (void)isam::StartFileLayer(*engine, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 200000);
    return Fuzzing{m, engine};
  }();
  platform::MemoryFileSystem* fs = fuzzing.files;
  isam::Engine& engine = *fuzzing.engine;
  if (size < 2) return 0;
  std::size_t split = static_cast<std::size_t>(data[0] | (data[1] << 8));
  data += 2;
  size -= 2;
  split = size == 0 ? 0 : split % (size + 1);
  fuzz::Put(*fs, "F.DAT", data, split);
  fuzz::Put(*fs, "F.IX", data + split, size - split);
  for (bool saveModus : {false, true}) {
    isam::OpenFlags flags;
    flags.saveModus = saveModus;
    isam::FileLayerBlock* fb = isam::OpenFileBlock(engine, "F", flags).fb;
    if (fb == nullptr) continue;
    Walk(engine, fb);
    (void)isam::CloseFileBlock(engine, fb);
  }
  fuzz::Put(*fs, "F.DAT", data, split);
  RebuildAndCheck(engine, *fs);
  return 0;
}
