// The key texts the engine stores for an appointment record.
#include "records/build_key.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "isam/key_text.hpp"
#include "records/names_tables.hpp"
#include "records/termin_satz.hpp"

namespace termello::records {
namespace {

std::array<std::uint8_t, kStoredLength> Record(std::int32_t satzNr, const char* datum, std::uint8_t fach,
                                               long double note) {
  TerminSatz t = NewTerminSatz(datum, false);
  t.SetDatum(datum);
  t.SetFach(fach);
  t.SetNote(note);
  std::array<std::uint8_t, kStoredLength> s{};
  ToStored(t, s.data());
  // The number goes straight into bytes 4 to 7 of the stored form, after ToStored so that the
  // conversion cannot overwrite it.
  std::memcpy(s.data() + 4, &satzNr, 4);
  return s;
}

std::string Key(const std::array<std::uint8_t, kStoredLength>& s, int k) {
  // The preset text shows whether BuildKey wrote anything: for the key numbers 0 and 5 it must
  // still be there.
  std::string text = "untouched";
  BuildKey(s.data(), k, text);
  return text;
}

TEST(BuildKey, DatumKey) {
  struct Case {
    std::int32_t satzNr;
    const char* datum;
    const char* want;
  };
  // Year first makes the text order the date order. The number is padded with blanks to four
  // places, so 7 gives "   7", while 12345 widens the key. An empty or impossible date leaves
  // blanks between the points, which sort before any digit.
  const Case cases[] = {
      {7, "24.12.1995", "1995.12.24/   7"},
      {1234, "24.12.1995", "1995.12.24/1234"},
      {12345, "24.12.1995", "1995.12.24/12345"},  // 16 characters: the engine refuses it
      {3, "", "    .  .  /   3"},
      {3, "31.02.2024", "    .  .  /   3"},
      {1, "01.01.1980", "1980.01.01/   1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Key(Record(c.satzNr, c.datum, 1, 0), kDatumKey), c.want) << c.datum;
}

TEST(BuildKey, SatzNrFachNoteAndOthers) {
  const auto s = Record(42, "05.03.2027", 6, 2.5L);
  EXPECT_EQ(Key(s, kSatzNrKey), isam::LongToKey(42));
  // The name is filled with blanks to 30 characters: 8 for "Biologie" and 22 blanks.
  EXPECT_EQ(Key(s, kFachKey), "Biologie" + std::string(22, ' '));
  EXPECT_EQ(Key(s, kNoteKey), "2.50");
  EXPECT_EQ(Key(Record(1, "", 0, 0), kNoteKey), "0.00");
  EXPECT_EQ(Key(Record(1, "", 0, 6.0L), kNoteKey), "6.00");
  EXPECT_EQ(Key(s, 5), "untouched");
  EXPECT_EQ(Key(s, 0), "untouched");
}

// The subject key follows the names in memory when it is built.
TEST(BuildKey, FachKeyUsesTheCurrentName) {
  // A full copy, because the table is shared by the whole program and the test above expects
  // "Biologie" for number 6.
  const NamesTables saved = Names();
  Names().fach[6].assign("Bio");
  const auto s = Record(1, "", 6, 0);
  // EXPECT rather than ASSERT lets the test run on after a mismatch, so the names are still put
  // back.
  EXPECT_EQ(Key(s, kFachKey), "Bio" + std::string(27, ' '));
  Names() = saved;
}

}  // namespace
}  // namespace termello::records
