// Shared set-up of the index tests: a temporary directory on the real file system, a page buffer
// of a chosen size, and one FileLayerBlock over a fresh data file and index file, opened the way
// the file layer opens them (index headers read and checked). Helpers add, delete and list
// entries and check every tree invariant.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "isam/btree.hpp"
#include "isam/data_file_format.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/file_layer_block.hpp"
#include "isam/index_check.hpp"
#include "isam/index_file.hpp"
#include "isam/key_text.hpp"
#include "isam/page_buffer.hpp"
#include "isam/test_engine.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "platform/temp_dir.hpp"

namespace termello::isam::testing {

using Entry = std::pair<std::string, std::int32_t>;

class IndexTest : public ::testing::Test {
 protected:
  // The engine whose page buffer and error state the steps below work with.
  TestEngine engine_;

  void SetUp() override {
    engine_.ErrorState().Clear();
  }
  // The folder goes when the fixture does, after the files are closed here.
  void TearDown() override {
    CloseFiles();
    engine_.Pages().FreeAll();
  }

  std::string Path(const std::string& name) const { return dir_ / name; }

  // A page buffer of exactly `frames` frames (at least 8), or of about 200 by default.
  void StartBuffer(int frames = 200) {
    const std::int64_t perFrame = static_cast<std::int64_t>(kFrameSize + kFrameDescriptorSize);
    const std::int64_t keep = static_cast<std::int64_t>(platform::Heap().Free()) - perFrame * frames;
    int got = 0;
    const std::int32_t arg = frames == kMinFrames ? kFrameLimitBit : static_cast<std::int32_t>(keep);
    ASSERT_EQ(engine_.Pages().Allocate(arg, got), 0);
    ASSERT_EQ(got, frames);
  }

  // Creates TEST.DAT (a header of 21 bytes in a slot of 32) and TEST.IX with these keys, opens them.
  void Create(std::vector<KeyInfo> keys) {
    keys_ = std::move(keys);
    {
      auto data = platform::Files().Create(Path("TEST.DAT"));
      ASSERT_TRUE(data.ok());
      DataFileHeader h;
      h.recordLength = 32;
      h.numberOfKeys = static_cast<std::uint8_t>(keys_.size());
      std::vector<std::uint8_t> slot(32, 0);
      const auto b = h.Encode();
      std::copy(b.begin(), b.end(), slot.begin());
      ASSERT_TRUE(data.value->WriteAt(0, slot.data(), slot.size()).ok());
      auto index = platform::Files().Create(Path("TEST.IX"));
      ASSERT_TRUE(index.ok());
      ASSERT_EQ(WriteEmptyIndex(engine_.ErrorState(), *index.value, keys_), 0);
    }
    ASSERT_EQ(OpenFiles(), 0);
  }

  ErrorNumber OpenFiles() {
    fb_ = std::make_unique<FileLayerBlock>();
    fb_->engine = &engine_;
    auto data = platform::Files().Open(Path("TEST.DAT"), platform::OpenMode::kReadWrite);
    auto index = platform::Files().Open(Path("TEST.IX"), platform::OpenMode::kReadWrite);
    if (!data.ok() || !index.ok()) return err::kFileNotFound;
    fb_->data.file = std::move(data.value);
    fb_->index.file = std::move(index.value);
    fb_->numberOfKeys = static_cast<std::int8_t>(keys_.size());
    fb_->descriptors.resize(keys_.size() + 1);
    engine_.ErrorState().Clear();
    if (const ErrorNumber e = ReadIndexHeaders(*fb_); e != 0) return e;
    fb_->marker = kFileLayerBlockMarker;
    return 0;
  }

  void CloseFiles() {
    if (!fb_) return;
    if (fb_->marker == kFileLayerBlockMarker && engine_.Pages().Allocated()) {
      (void)engine_.Pages().WriteBack(*fb_, true);  // tear-down: a test that broke the files failed already
    }
    engine_.Pages().Forget(*fb_);
    fb_.reset();
  }

  void Reopen() {
    ASSERT_EQ(engine_.Pages().WriteBack(*fb_, true), 0);
    CloseFiles();
    ASSERT_EQ(OpenFiles(), 0);
  }

  void Add(int key, std::string_view text, std::int32_t ref) {
    ASSERT_EQ(AddKey(*fb_, key, text, ref), 0) << "adding " << ref;
  }
  void Del(int key, std::string_view text, std::int32_t ref) {
    ASSERT_EQ(DeleteKey(*fb_, key, text, ref), 0) << "deleting " << ref;
  }

  // Every entry from the first by NextKey.
  std::vector<Entry> Walk(int key) {
    std::vector<Entry> out;
    EXPECT_EQ(ClearKey(*fb_, key), 0);
    std::int32_t ref = 0;
    std::string text;
    while (NextKey(*fb_, key, ref, text) == 0) out.emplace_back(text, ref);
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kNoNextKey);
    return out;
  }
  std::vector<Entry> WalkBack(int key) {
    std::vector<Entry> out;
    EXPECT_EQ(ClearKey(*fb_, key), 0);
    std::int32_t ref = 0;
    std::string text;
    while (PrevKey(*fb_, key, ref, text) == 0) out.emplace_back(text, ref);
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kNoPrevKey);
    return out;
  }

  IndexCheckResult Check(int key) { return CheckIndex(*fb_, key); }

  // Count of the root page and of its children (in child order).
  std::vector<int> Shape(int key) {
    std::vector<int> counts;
    PageFrame* root = engine_.Pages().GetPage(*fb_, key, fb_->Key(key).rootPage).frame;
    if (root == nullptr) return counts;
    std::vector<std::int32_t> children;
    PageView rv = root->Page();
    counts.push_back(rv.Count());
    if (!rv.IsLeaf()) {
      for (int i = 0; i <= rv.Count(); ++i) children.push_back(rv.ChildAt(i));
    }
    for (std::int32_t c : children) {
      PageFrame* f = engine_.Pages().GetPage(*fb_, key, c).frame;
      counts.push_back(f == nullptr ? -1 : f->Page().Count());
    }
    return counts;
  }

  std::vector<std::uint8_t> FileBytes(const std::string& name) {
    auto f = platform::Files().Open(Path(name), platform::OpenMode::kRead);
    if (!f.ok()) return {};
    std::vector<std::uint8_t> b(f.value->Size().value);
    (void)f.value->ReadAt(0, b.data(), b.size());
    return b;
  }
  void Poke(const std::string& name, std::uint64_t at, std::vector<std::uint8_t> bytes) {
    auto f = platform::Files().Open(Path(name), platform::OpenMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(f.value->WriteAt(at, bytes.data(), bytes.size()).ok());
  }

  // (The parameterized cases' names hold a "/": a folder named after the test left its parent.)
  platform::testing::TempDir dir_{"termello-isam-index"};
  std::vector<KeyInfo> keys_;
  std::unique_ptr<FileLayerBlock> fb_;
};

// Key texts in numeric order.
inline std::string N(std::int32_t v) { return LongToKey(v); }

inline std::vector<std::uint8_t> Le32(std::int32_t v) {
  std::vector<std::uint8_t> b(4);
  PutLe32(b.data(), v);
  return b;
}

}  // namespace termello::isam::testing
