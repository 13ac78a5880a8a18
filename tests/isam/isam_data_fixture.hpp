// Shared set-up of the data-file, fileblock and rebuild tests: a temporary directory on the real
// file system, a started engine, a clock and random source that do not wait, and a planner-like
// record of 238 bytes with four keys (lengths 5, 15, 30, 4; key 4 with duplicates).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "isam/test_engine.hpp"
#include "platform/test_directory.hpp"
#include "isam/data_file_format.hpp"
#include "isam/fileblock.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/key_text.hpp"
#include "isam/object_errors.hpp"
#include "isam/rebuild.hpp"
#include "platform/clock.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "platform/random.hpp"

namespace termello::isam::testing {

class StillClock final : public platform::Clock {
 public:
  platform::DateTime Now() override { return now; }
  std::uint64_t MonotonicMs() override { return ms; }
  void SleepMs(std::uint32_t n) override {
    ms += n;
    slept.push_back(n);
  }
  platform::DateTime now{2026, 3, 7, 9, 5, 0, 0, 6};
  std::uint64_t ms = 0;
  std::vector<std::uint32_t> slept;
};

// Always the largest value below the bound, so waits are predictable.
class TopRandom final : public platform::Random {
 public:
  std::uint32_t Below(std::uint32_t bound) override { return bound - 1; }
};

inline constexpr std::uint16_t kRecLen = 238;
inline constexpr KeyInfo kPlannerKeys[4] = {{5, 0}, {15, 0}, {30, 0}, {4, 1}};

// Record layout of the tests: 0..3 status, 4..7 number (auto-numbered by key 1), 8..17 name,
// 20..44 topic, 50..53 kind. Key 1 = number, 2 = name + number, 3 = topic + number, 4 = kind.
inline std::string Field(std::span<const std::uint8_t> r, std::size_t at, std::size_t n) {
  std::string s(reinterpret_cast<const char*>(r.data() + at), n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}
inline std::string PlannerKey(int key, std::span<const std::uint8_t> r) {
  const std::string number = LongToKey(GetLe32(r.data() + 4));
  switch (key) {
    case 1: return number;
    case 2: return Field(r, 8, 10) + number;
    case 3: return Field(r, 20, 25) + number;
    case 4: return Field(r, 50, 4);
    default: return {};
  }
}
inline void FillRecord(std::uint8_t* r, std::string_view name, std::string_view topic,
                       std::string_view kind) {
  std::memset(r, 0, kRecLen);
  std::memcpy(r + 8, name.data(), std::min<std::size_t>(name.size(), 10));
  std::memcpy(r + 20, topic.data(), std::min<std::size_t>(topic.size(), 25));
  std::memcpy(r + 50, kind.data(), std::min<std::size_t>(kind.size(), 4));
}

// A rebuild of the planner-like fileblock `name` (a literal: the request keeps a view of it).
inline RebuildRequest PlannerRebuild(std::string_view name, BuildKeyFn build = PlannerKey) {
  RebuildRequest r;
  r.name = name;
  r.recordLength = kRecLen;
  r.numberOfKeys = 4;
  r.keys = kPlannerKeys;
  r.bufferLength = kRecLen;
  r.buildKey = std::move(build);
  return r;
}

class EngineTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    work_.emplace("isamdata");
    dir_ = work_->path();
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    engine_.SetStopHandler([this] { ++stops_; });
    engine_.SetDumpSink([this](std::string_view l) { screen_.emplace_back(l); });
    ASSERT_EQ(EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  }
  void TearDown() override {
    EXPECT_EQ(EngineExit(engine_), 0);
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
    work_.reset();
  }
  std::vector<std::uint8_t> Bytes(const std::string& name) {
    auto f = platform::Files().Open(name, platform::OpenMode::kRead);
    if (!f.ok()) return {};
    auto size = f.value->Size();
    std::vector<std::uint8_t> b(size.value);
    (void)f.value->ReadAt(0, b.data(), b.size());
    return b;
  }
  void Poke(const std::string& name, std::uint64_t at, std::span<const std::uint8_t> bytes) {
    auto f = platform::Files().Open(name, platform::OpenMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(f.value->WriteAt(at, bytes.data(), bytes.size()).ok());
  }

  std::optional<termello::testing::TestDirectory> work_;
  std::filesystem::path dir_;
  StillClock clock_;
  TopRandom random_;
  int stops_ = 0;
  std::vector<std::string> screen_;
};

}  // namespace termello::isam::testing
