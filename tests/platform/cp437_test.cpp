// Code page 437: the compile-time conversion of literals and the run-time conversions at the
// boundary to the Linux side.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.hpp"

namespace termello::platform {
namespace {

TEST(Cp437, LiteralsBecomeCp437Bytes) {
  struct Case {
    std::string cp437;
    std::string expected;
  };
  const Case cases[] = {
      {Cp437("Fächer"), "F\x84" "cher"},
      {Cp437("ÄÖÜäöüß"), "\x8E\x99\x9A\x84\x94\x81\xE1"},
      {Cp437("╔═╗║╚╝"), "\xC9\xCD\xBB\xBA\xC8\xBC"},
      {Cp437("┌─┐│└┘"), "\xDA\xC4\xBF\xB3\xC0\xD9"},
      {Cp437(" «LockRec» "), " \xAE" "LockRec\xAF "},
      {Cp437("√"), "\xFB"},
      {Cp437("↑↓"), "\x18\x19"},
      {Cp437(""), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cp437, c.expected);
  static_assert(Cp437("Überschreiben ?").view().size() == 15);
}

TEST(Cp437, ConvertsToAndFromUtf8) {
  EXPECT_EQ(Cp437ToUtf8(Cp437("Plattenkapazität «╔═╗» √")), "Plattenkapazität «╔═╗» √");
  EXPECT_EQ(Utf8ToCp437("Wiederaufbau durchführen ?"), Cp437("Wiederaufbau durchführen ?").str());
  EXPECT_EQ(Utf8ToCp437("↑"), "\x18");
  // In a text stream controls stay controls; only the screen draws their glyphs.
  EXPECT_EQ(Cp437ToUtf8("a\r\n\x18"), "a\r\n\x18");
  // Characters without a CP437 byte, and broken UTF-8, become "?".
  EXPECT_EQ(Utf8ToCp437("5 €"), "5 ?");
  EXPECT_EQ(Utf8ToCp437("a\xC3"), "a?");
}

TEST(Cp437, EveryHighByteRoundTrips) {
  std::string all;
  for (int b = 0x80; b <= 0xFF; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

}  // namespace
}  // namespace termello::platform
