// Byte figures in the status window's fields: plain while they fit, otherwise in the smallest
// unit that fits, never cut and never negative.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "shell/status_window_figure.hpp"

namespace termello::shell {
namespace {

TEST(FigureText, FitsTheFigureToItsField) {
  constexpr std::int64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024, kTiB = kGiB * 1024;
  const struct {
    std::int64_t bytes;
    std::size_t width;
    const char* text;
  } cases[] = {
      {0, 9, "0"},
      {-1, 9, "-1"},                        // not known
      {999999999, 9, "999999999"},          // the widest plain figure
      {1000000000, 9, "976562 KB"},         // one digit too many: KB
      {1023999999, 9, "999999 KB"},         // the largest figure KB still holds
      {1024000000, 9, "976 MB"},            // 1000000 KB would not fit: MB
      {500107862016, 9, "476940 MB"},       // a disk sold as 500 GB
      {4 * kTiB, 9, "4096 GB"},
      {999999 * kGiB + kGiB - 1, 9, "999999 GB"},
      {1000000 * kGiB, 9, "976 TB"},
      {16 * kMiB, 8, "16777216"},           // the whole heap budget fits the heap field
      {100000000, 8, "97656 KB"},
      {std::numeric_limits<std::int64_t>::max(), 9, "8191 PB"},
      {std::numeric_limits<std::int64_t>::max(), 6, "7 EB"},
      {1000000000, 3, "1000000000"},        // no unit fits so narrow a field: plain
  };
  for (const auto& c : cases) EXPECT_EQ(FigureText(c.bytes, c.width), c.text) << c.bytes << " in " << c.width;
}

}  // namespace
}  // namespace termello::shell
