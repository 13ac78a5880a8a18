// The event source's look for a key without waiting: work that checks between its steps (a
// printout, once per record) must neither wait nor lose the key it finds.
#include "toolkit/event_source.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace termello::toolkit {
namespace {

// A terminal that records how long each poll may wait and hands out its keys in order.
class PollRecorder final : public platform::Terminal {
 public:
  std::deque<platform::KeyCode> keys;
  std::vector<int> waits;

  int Rows() const override { return 25; }
  int Columns() const override { return 80; }
  bool HasColours() const override { return false; }
  void Present(const std::vector<platform::Cell>&, int, const platform::CursorState&) override {}
  std::optional<InputEvent> Poll(int timeoutMs) override {
    waits.push_back(timeoutMs);
    if (keys.empty()) return std::nullopt;
    const InputEvent e = KeyEvent(keys.front());
    keys.pop_front();
    return e;
  }
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}
};

TEST(EventSourceTest, ALookWithoutWaitAsksForNoWaitAndKeepsTheKeyItFinds) {
  PollRecorder terminal;
  EventSource source(&terminal);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(source.EventWaitingNow());
  terminal.keys = {'j'};
  EXPECT_TRUE(source.EventWaitingNow());
  EXPECT_TRUE(source.EventWaitingNow());  // found once, it stays waiting for the box that follows
  EXPECT_EQ(terminal.waits, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(source.ReadKey(), 'j');
}

}  // namespace
}  // namespace termello::toolkit
