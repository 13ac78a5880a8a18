// The window-size request: what goes to the terminal, and that nothing does when it is big enough.
#include "platform/terminal_size.hpp"

#include <gtest/gtest.h>

#include <string>

namespace termello::platform {
namespace {

struct SizeCase {
  const char* name;
  TerminalSize current;
  const char* sent;  // nullptr: nothing is sent
};

class RequestTerminalSizeCases : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RequestTerminalSizeCases, AsksOnlyATerminalThatIsTooSmall) {
  std::string sent;
  int calls = 0;
  const bool asked = RequestTerminalSize({25, 80}, GetParam().current, [&](std::string_view bytes) {
    sent += bytes;
    ++calls;
  });
  if (GetParam().sent == nullptr) {
    EXPECT_FALSE(asked);
    EXPECT_EQ(calls, 0);
    return;
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(calls, 1);  // one write: the sequence never arrives cut in two
  EXPECT_EQ(sent, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RequestTerminalSizeCases,
    ::testing::Values(SizeCase{"OneLineShort", {24, 80}, "\x1b[8;25;80t"},
                      SizeCase{"ExactlyBigEnough", {25, 80}, nullptr},
                      SizeCase{"Larger", {50, 132}, nullptr},
                      SizeCase{"WideButLowKeepsItsWidth", {24, 132}, "\x1b[8;25;132t"},
                      SizeCase{"TallButNarrowKeepsItsHeight", {40, 70}, "\x1b[8;40;80t"},
                      SizeCase{"SmallInBothDirections", {10, 40}, "\x1b[8;25;80t"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace termello::platform
