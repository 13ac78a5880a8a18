// Names tables and the byte image of Termello.loc.
#include "records/names_tables.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.hpp"

namespace termello::records {
namespace {

TEST(NamesTables, BuiltInContents) {
  const NamesTables t = BuiltInNames();
  EXPECT_EQ(t.fach[0].str(), "?");
  EXPECT_EQ(t.fach[8].str(), "Gemeinschaftskunde");
  EXPECT_EQ(t.fach[20].str(), "Frei6");
  EXPECT_EQ(t.lehrer[0].str(), "?");
  EXPECT_EQ(t.lehrer[20].str(), "Lehrer20");
  EXPECT_EQ(t.farben[7], 7);
  EXPECT_EQ(t.farben[8], 0);
  EXPECT_EQ(FarbName(5), platform::Cp437("Weiß").str());
  EXPECT_EQ(FarbName(0), "Unsichtbar");
}

// The built-in tables written out: every offset of the file holds what the layout says.
TEST(NamesFile, EncodesTheBuiltInTablesByteForByte) {
  const auto bytes = EncodeNamesFile({1, 4}, BuiltInNames());
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 4);
  // FachNamen[3] "Mathe" at 2 + 3*21.
  EXPECT_EQ(bytes[2 + 63], 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2 + 64]), 5), "Mathe");
  EXPECT_EQ(bytes[2 + 64 + 5], 0);
  // LehrerNamen[1] "Lehrer1" at 443 + 21.
  EXPECT_EQ(bytes[443 + 21], 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[443 + 22]), 7), "Lehrer1");
  // FachFarben at 884.
  for (int i = 0; i < 21; ++i) EXPECT_EQ(bytes[884 + i], i < 8 ? i : 0) << i;
}

// A file is written back exactly as it was read, padding bytes behind the names included.
TEST(NamesFile, RoundTripKeepsPadding) {
  auto image = EncodeNamesFile({0, 2}, BuiltInNames());
  image[2 + 21 + 15] = 0x77;  // junk behind "Deutsch"
  image[2 + 21] = 7;
  const std::string in(reinterpret_cast<const char*>(image.data()), image.size());
  DisplayBytes d;
  NamesTables t;
  ASSERT_TRUE(DecodeNamesFile(in, d, t));
  EXPECT_EQ(d.colour, 0);
  EXPECT_EQ(d.screenMode, 2);
  t.fach[1].assign("Latein");  // shorter name: the old bytes behind it stay
  const auto out = EncodeNamesFile(d, t);
  EXPECT_EQ(out[2 + 21], 6);
  EXPECT_EQ(out[2 + 21 + 7], 'h');  // the 'h' of "Deutsch" behind "Latein"
  EXPECT_EQ(out[2 + 21 + 15], 0x77);
}

TEST(NamesFile, RefusesShortFilesAndOverlongNames) {
  const auto image = EncodeNamesFile({1, 0}, BuiltInNames());
  std::string good(reinterpret_cast<const char*>(image.data()), image.size());
  DisplayBytes d{9, 9};
  NamesTables t = BuiltInNames();
  t.fach[1].assign("Unverändert");
  EXPECT_FALSE(DecodeNamesFile(good.substr(0, 904), d, t));
  std::string bad = good;
  bad[443 + 21 * 5] = 21;  // LehrerNamen[5] claims 21 characters
  EXPECT_FALSE(DecodeNamesFile(bad, d, t));
  EXPECT_EQ(d.colour, 9);
  EXPECT_EQ(t.fach[1].str(), "Unverändert");
  EXPECT_TRUE(DecodeNamesFile(good + "extra", d, t));
}

}  // namespace
}  // namespace termello::records
