// Shared set-up of the index browser tests: the headless screen, a started engine on real files
// in a temporary directory, and a small fileblock of its own (the browser knows no planner
// record). Record layout (64 bytes): 0..3 status, 4..7 number (auto-numbered through key 1),
// 8..27 name, 28..47 topic. Keys: 1 the number (5, unique), 2 name + number (25, unique),
// 3 the name (20, duplicates ordered by reference). A row shows the name in 20 columns, then
// the topic; a row whose record could not be read shows "**".
#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "isam/test_engine.hpp"
#include "platform/test_directory.hpp"
#include "isam/data_file_format.hpp"
#include "isam/fileblock.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/key_text.hpp"
#include "isam/object_errors.hpp"
#include "platform/clock.hpp"
#include "platform/heap_budget.hpp"
#include "platform/random.hpp"
#include "records/index_browser.hpp"
#include "toolkit/screen_fixture.hpp"

namespace termello::records::testing {

// Time moves only when slept, or by `perNow` at every reading of the time of day.
class TestClock final : public platform::Clock {
 public:
  platform::DateTime Now() override {
    ms += perNow;
    platform::DateTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 7;
    const std::uint64_t day = ms % (24ull * 3600 * 1000);
    t.hour = static_cast<int>(day / 3600000);
    t.minute = static_cast<int>(day / 60000 % 60);
    t.second = static_cast<int>(day / 1000 % 60);
    t.hundredths = static_cast<int>(day / 10 % 100);
    return t;
  }
  std::uint64_t MonotonicMs() override { return ms; }
  void SleepMs(std::uint32_t n) override {
    ms += n;
    slept.push_back(n);
  }
  std::uint64_t ms = 8ull * 3600 * 1000;
  std::uint64_t perNow = 0;
  std::vector<std::uint32_t> slept;
};

class NoWaitRandom final : public platform::Random {
 public:
  std::uint32_t Below(std::uint32_t) override { return 0; }
};

inline constexpr std::uint16_t kLen = 64;

inline std::string FieldOf(const std::uint8_t* r, std::size_t at, std::size_t n) {
  std::string s(reinterpret_cast<const char*>(r + at), n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

inline std::string FixtureKey(int key, std::span<const std::uint8_t> r) {
  const std::string number = isam::LongToKey(isam::GetLe32(r.data() + 4));
  switch (key) {
    case 1: return number;
    case 2: return FieldOf(r.data(), 8, 20) + number;
    case 3: return FieldOf(r.data(), 8, 20);
    default: return {};
  }
}

class BrowserTest : public termello::testing::ScreenFixture {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  isam::TestEngine engine_;

 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    work_.emplace("ixbrowser");
    dir_ = work_->path();
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    engine_.SetStopHandler([this] { ++stops_; });
    engine_.SetDumpSink([](std::string_view) {});
    ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
    fb_ = MakeFileblock(false);
  }
  void TearDown() override {
    fb_.reset();
    EXPECT_EQ(isam::EngineExit(engine_), 0);
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
    work_.reset();
    ScreenFixture::TearDown();
  }

  std::unique_ptr<isam::Fileblock> MakeFileblock(bool net) {
    isam::FileblockSetup s;
    s.displayName = "Liste";
    s.dataName = "Liste";
    s.createIfMissing = true;
    s.net = net;
    s.recordLength = kLen;
    s.numberOfKeys = 3;
    s.buildKey = FixtureKey;
    auto fb = std::make_unique<isam::Fileblock>(engine_, s);
    EXPECT_EQ(fb->DefineKey(1, 5, false), 0);
    EXPECT_EQ(fb->DefineKey(2, 25, false), 0);
    EXPECT_EQ(fb->DefineKey(3, 20, true), 0);
    EXPECT_EQ(fb->SetAutoNumber(1, 4), 0);
    EXPECT_EQ(fb->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), 0);
    return fb;
  }

  std::int32_t Add(std::string_view name, std::string_view topic = "") {
    EXPECT_EQ(fb_->ClearRecord(), 0);
    std::uint8_t* r = fb_->Record();
    std::memcpy(r + 8, name.data(), std::min<std::size_t>(name.size(), 20));
    std::memcpy(r + 28, topic.data(), std::min<std::size_t>(topic.size(), 20));
    EXPECT_EQ(fb_->AddRecord(), 0) << name;
    return fb_->CurrentRecord();
  }
  // Names "N001".."N<n>".
  void AddNumbered(int n, int from = 1) {
    for (int i = from; i < from + n; ++i) Add(Name(i));
  }
  static std::string Name(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "N%03d", i);
    return b;
  }
  void Remove(std::int32_t ref) {
    ASSERT_EQ(fb_->ReadRecord(ref), 0);
    ASSERT_EQ(fb_->DeleteRecord(0), 0);
  }
  // A change of the topic: delete and add, which reuses the slot (same reference on key 3).
  void ChangeTopic(std::int32_t ref, std::string_view topic) {
    ASSERT_EQ(fb_->ReadRecord(ref), 0);
    const std::string name = FieldOf(fb_->Record(), 8, 20);
    ASSERT_EQ(fb_->DeleteRecord(0), 0);
    EXPECT_EQ(Add(name, topic), ref);
  }

  // A window with `rows` row lines (plus the header line when given) at column 2, line 3.
  BrowserSpec Setup(int rows, int key = 2, std::string header = {}) {
    BrowserSpec s;
    const int lines = rows + (header.empty() ? 0 : 1);
    s.inside = toolkit::Rect{3, 3, 62, 3 + lines - 1};
    s.fileblock = fb_.get();
    s.key = key;
    s.options.clock = &clock_;
    s.header = std::move(header);
    s.title = " Liste ";
    s.buildRow = [this](BrowserRow& row) {
      if (row.state != 0) {
        row.lines[0] = "**";
        return;
      }
      std::string text = FieldOf(fb_->Record(), 8, 20);
      text.resize(20, ' ');
      text += FieldOf(fb_->Record(), 28, 20);
      row.lines[0] = text;
    };
    return s;
  }

  // The names shown in the filled rows, top to bottom.
  static std::vector<std::string> Names(const IndexBrowser& b) {
    std::vector<std::string> out;
    for (int i = 1; i <= b.FilledRows(); ++i) {
      std::string t(b.Row(i).lines[0].view().substr(0, 20));
      while (!t.empty() && t.back() == ' ') t.pop_back();
      out.push_back(t);
    }
    return out;
  }
  static std::vector<std::string> Range(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(Name(i));
    return out;
  }
  std::string Current(const IndexBrowser& b) {
    if (b.FilledRows() == 0) return {};
    return Names(b)[static_cast<std::size_t>(b.CurrentRow() - 1)];
  }

  std::optional<termello::testing::TestDirectory> work_;
  std::filesystem::path dir_;
  TestClock clock_;
  NoWaitRandom random_;
  int stops_ = 0;
  std::unique_ptr<isam::Fileblock> fb_;
};

}  // namespace termello::records::testing
