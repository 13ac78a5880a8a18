// The key texts the engine stores for an appointment record.
#include "records/build_key.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "isam/key_text.hpp"
#include "records/names_tables.hpp"
#include "records/real6.hpp"
#include "records/termin_satz.hpp"
#include "toolkit/picture_convert.hpp"
#include "records/test_workspace.hpp"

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
  std::string text = "untouched";
  BuildKey(records::TestWorkspace().names, s.data(), k, text);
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

// The date key as it was first built, through a day number and the picture conversions: every
// index on disk holds keys made this way, so the direct reading must give the same bytes.
std::string DatumKeyThroughDayNumber(const std::string& datum, std::int32_t satzNr) {
  std::string part = "    .  .  ";
  if (const auto day = toolkit::DateTextToDayNumber(datum)) part = toolkit::DayNumberToDateText(*day, "yyyy.mm.dd");
  char number[16];
  std::snprintf(number, sizeof number, "%4d", static_cast<int>(satzNr));
  return part + "/" + number;
}

std::string DatumKeyOf(const std::string& datum, std::int32_t satzNr) {
  std::array<std::uint8_t, kStoredLength> s{};
  const std::size_t len = std::min<std::size_t>(datum.size(), kDatumMax);
  s[4 + wo::kDatum] = static_cast<std::uint8_t>(len);
  std::memcpy(s.data() + 4 + wo::kDatum + 1, datum.data(), len);
  std::memcpy(s.data() + 4 + wo::kSatzNr, &satzNr, 4);
  return Key(s, kDatumKey);
}

std::vector<std::string> DateTextsToCompare() {
  std::vector<std::string> texts = {
      "", "  .  .    ", "00.01.2000", "32.01.2000", "29.02.1900", "29.02.2000", "29.02.2023", "29.02.2024",
      "31.04.2024", "01.13.2024", "00.00.0000", "01.01.0000", "01.01.0001", "31.12.9999", "1.5.2024",
      " 1. 5.2024", "1 .5 .2024", "01.05. 024", "01.05.24", "01.05.202", "01.05.2024x", "01-05-2024",
      "ab.cd.efgh", "01.05.20a4", "\xff" "1.05.2024", "24.12.1995, the last day before the holidays", "01.05.2024 ", "  .05.2024", "01.  .2024", "01.05.    ",
      "0 . 1.   1", "01.05", "0",
  };
  // Every day of years where the calendar's rules change or end.
  for (const int year : {1, 2, 3, 4, 99, 100, 400, 1582, 1899, 1900, 1999, 2000, 2024, 9996, 9999})
    for (int month = 0; month <= 13; ++month)
      for (int day = 0; day <= 32; ++day) {
        char t[16];
        std::snprintf(t, sizeof t, "%02d.%02d.%04d", day, month, year);
        texts.emplace_back(t);
      }
  // The leap days and the year's ends of every year.
  for (int year = 1; year <= 9999; ++year)
    for (const char* dayMonth : {"29.02.", "01.01.", "31.12."}) {
      char t[16];
      std::snprintf(t, sizeof t, "%s%04d", dayMonth, year);
      texts.emplace_back(t);
    }
  // Texts of digits, blanks, points and other characters in every position, from a fixed seed.
  constexpr std::string_view kAlphabet = "0123456789 .x0129 ";
  std::uint32_t seed = 12345;
  for (int n = 0; n < 20000; ++n) {
    std::string t(1 + n % 10, ' ');
    for (char& c : t) {
      seed = seed * 1103515245u + 12345u;
      c = kAlphabet[(seed >> 16) % kAlphabet.size()];
    }
    texts.push_back(t);
  }
  return texts;
}

TEST(BuildKey, DatumKeyIsTheKeyMadeThroughTheDayNumber) {
  const std::int32_t numbers[] = {0, 1, 7, 999, 1000, 9999, 10000, -1, -999, -1000, 2147483647, -2147483647 - 1};
  const std::vector<std::string> texts = DateTextsToCompare();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::int32_t satzNr = numbers[i % std::size(numbers)];
    ASSERT_EQ(DatumKeyOf(texts[i], satzNr), DatumKeyThroughDayNumber(texts[i], satzNr))
        << '"' << texts[i] << "\" " << satzNr;
  }
  for (const std::int32_t satzNr : numbers)
    EXPECT_EQ(DatumKeyOf("24.12.1995", satzNr), DatumKeyThroughDayNumber("24.12.1995", satzNr)) << satzNr;
}

TEST(BuildKey, DatumKeyPartOfASearchCriterion) {
  for (const std::string& t : DateTextsToCompare())
    ASSERT_EQ(DatumKeyPart(t) + "/   1", DatumKeyThroughDayNumber(t, 1)) << '"' << t << '"';
}

// The grade key against printf's "%4.2Lf" of the stored real: every exponent with mantissas at
// the ends and in between, both signs, and the grades a user types in steps of a hundredth.
TEST(BuildKey, NoteKeyIsPrintfsTextOfTheStoredReal) {
  std::vector<Real6> reals;
  const std::uint64_t mantissas[] = {0, 1, 0x4000000000ull, 0x7fffffffffull, 0x0123456789ull, 0x2000000000ull,
                                     0x6000000000ull, 0x1000000001ull, 0x7ffffffffeull};
  for (int e = 0; e <= 255; ++e)
    for (const std::uint64_t m : mantissas)
      for (const std::uint64_t sign : {std::uint64_t{0}, std::uint64_t{1} << 39}) {
        Real6 r;
        r[0] = static_cast<std::uint8_t>(e);
        const std::uint64_t f = m | sign;
        for (int i = 0; i < 5; ++i) r[1 + i] = static_cast<std::uint8_t>(f >> (8 * i));
        reals.push_back(r);
      }
  for (int h = -700; h <= 700; ++h) reals.push_back(ToReal6(static_cast<long double>(h) / 100.0L));
  for (const long double v : {0.125L, 0.375L, 2.675L, 0.005L, 0.015L, 1.005L, 5.555L, 6.0L, 0.0049999L})
    reals.push_back(ToReal6(v));
  for (const Real6& r : reals) {
    std::array<std::uint8_t, kStoredLength> s{};
    std::memcpy(s.data() + 4 + wo::kNote, r.data(), 6);
    char want[64];
    std::snprintf(want, sizeof want, "%4.2Lf", FromReal6(r));
    ASSERT_EQ(Key(s, kNoteKey), want) << int{r[0]} << " " << FromReal6(r);
  }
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
  const NamesTables saved = records::TestWorkspace().names;
  records::TestWorkspace().names.fach[6].assign("Bio");
  const auto s = Record(1, "", 6, 0);
  EXPECT_EQ(Key(s, kFachKey), "Bio" + std::string(27, ' '));
  records::TestWorkspace().names = saved;
}

}  // namespace
}  // namespace termello::records
