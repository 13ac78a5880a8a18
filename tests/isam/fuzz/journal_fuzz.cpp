// Fuzz target: the input is the dialog file beside a sound fileblock made by the engine (two keys,
// several levels, free slots and pages), opened in SaveModus, so that the open's journal check
// and, for a journal it lets through, the replay read it. Every outcome must be an engine error
// number or an open fileblock; a crash, a hang or a read or write outside a buffer is a bug, and
// so is a replay that leaves an index the walk of its keys cannot finish.
//
// Seeds: with the environment variable ISAM_FUZZ_SEEDS set to a folder, the target writes
// journals there and ends before fuzzing (scripts/fuzz.sh): images of the fileblock's own headers
// and pages, as a change cut off before it wrote anything leaves them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_files.hpp"
#include "isam/btree.hpp"
#include "isam/data_file_format.hpp"
#include "isam/engine.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/index_check.hpp"
#include "isam/journal.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "support/memory_file_system.hpp"

using namespace termello;

namespace {

constexpr std::int32_t kL = 24;
const isam::KeyInfo kKeys[2] = {{4, 0}, {2, 1}};

// The fileblock the journals are replayed over: 400 records, every third deleted again.
struct Original {
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> index;
};

Original MakeOriginal(isam::Engine& engine) {
  Original o;
  if (isam::MakeFileBlock(engine, "F", kL, 2, kKeys) != 0) std::abort();
  isam::FileLayerBlock* fb = isam::OpenFileBlock(engine, "F", {}).fb;
  if (fb == nullptr) std::abort();
  for (int i = 0; i < 400; ++i) {
    std::uint8_t r[kL] = {};
    const int n = (i * 37) % 1000;
    const std::string k1 = {static_cast<char>('A' + n / 100), static_cast<char>('0' + n / 10 % 10),
                            static_cast<char>('0' + n % 10), '.'};
    const std::string k2 = {static_cast<char>('a' + i % 5), 'x'};
    std::memcpy(r + 4, k1.data(), 4);
    std::memcpy(r + 8, k2.data(), 2);
    std::int32_t slot = 0;
    if (isam::AddRec(engine, fb, r, slot) != 0 || isam::AddKey(*fb, 1, k1, slot) != 0 || isam::AddKey(*fb, 2, k2, slot) != 0)
      std::abort();
    if (i % 3 == 0) {
      (void)isam::DeleteKey(*fb, 1, k1, slot);
      (void)isam::DeleteKey(*fb, 2, k2, slot);
      (void)isam::DeleteRec(engine, fb, slot);
    }
  }
  if (isam::CloseFileBlock(engine, fb) != 0) std::abort();
  o.data = fuzz::FileBytes("F.DAT");
  o.index = fuzz::FileBytes("F.IX");
  return o;
}

void Walk(isam::FileLayerBlock& fb) {
  for (int k = 1; k <= fb.numberOfKeys; ++k) {
    (void)isam::CheckIndex(fb, k);
    std::int32_t ref = 0;
    std::string text;
    (void)isam::ClearKey(fb, k);
    for (int i = 0; i < 1000 && isam::NextKey(fb, k, ref, text) == 0; ++i) {
    }
  }
}

// ---- seeds ----------------------------------------------------------------------------------

void AppendHeader(std::vector<std::uint8_t>& j, int part, const std::uint8_t* image, std::int32_t link) {
  const std::size_t at = j.size();
  j.resize(at + isam::kHeaderRecordSize, 0);
  isam::PutLe16(&j[at], isam::kHeaderTag);
  isam::PutLe16(&j[at + 2], static_cast<std::uint16_t>(part));
  std::memcpy(&j[at + 4], image, part == 0 ? isam::kDataHeaderSize : isam::kHeaderImageSize);
  isam::PutLe32(&j[at + 30], link);
}

void WriteSeeds(const std::string& folder, const Original& o) {
  // Key 1's pages lie at the start of every row (its header at offset 0 of row 0).
  const std::size_t row = 6 + 62 * (4 + 9) + 6 + 62 * (2 + 9);
  std::vector<std::uint8_t> j(1, 0);
  AppendHeader(j, 0, o.data.data(), isam::kNoLink);
  AppendHeader(j, 1, o.index.data(), isam::kNoLink);
  for (std::size_t page = 1; page <= 3 && (page + 1) * row <= o.index.size(); ++page) {
    const std::uint8_t* p = o.index.data() + page * row;
    const int count = isam::GetLe16(p);
    const std::size_t entries = static_cast<std::size_t>(count) * (4 + 9);
    const std::size_t at = j.size();
    j.resize(at + entries + 14, 0);
    isam::PutLe16(&j[at], static_cast<std::uint16_t>(count));
    isam::PutLe16(&j[at + 2], 1);
    std::memcpy(&j[at + 6], p + 6, entries);
    isam::PutLe32(&j[at + 6 + entries], static_cast<std::int32_t>(page));
    isam::PutLe32(&j[at + 10 + entries], isam::GetLe32(p + 2));
  }
  j.push_back(0);
  j.push_back(0);
  isam::PutLe16(&j[j.size() - 2], isam::kEndTag);
  const std::string path = folder + "/seed-images";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(j.data(), 1, j.size(), f) != j.size()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  std::fclose(f);
}

// The engine the fuzzing callback works with: it has nothing but its input to reach it by.
isam::Engine& TheEngine() {
  static isam::Engine* const engine = [] {
    auto* files = new platform::MemoryFileSystem();  // the process's files while it fuzzes
    platform::SetFiles(files);
    auto* e = new isam::Engine(*files);  // as long as the files
    (void)isam::StartFileLayer(*e, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 200000);
    return e;
  }();
  return *engine;
}

const Original& TheOriginal() {
  static const Original original = MakeOriginal(TheEngine());
  return original;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  if (const char* folder = std::getenv("ISAM_FUZZ_SEEDS"); folder != nullptr && *folder != 0) {
    WriteSeeds(folder, TheOriginal());
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Original& o = TheOriginal();
  fuzz::Put(platform::Files(), "F.DAT", o.data.data(), o.data.size());
  fuzz::Put(platform::Files(), "F.IX", o.index.data(), o.index.size());
  fuzz::Put(platform::Files(), "F.DIA", data, size);
  isam::OpenFlags flags;
  flags.saveModus = true;
  isam::Engine& engine = TheEngine();
  if (isam::FileLayerBlock* fb = isam::OpenFileBlock(engine, "F", flags).fb) {
    Walk(*fb);
    (void)isam::CloseFileBlock(engine, fb);
  }
  return 0;
}
