// The record forms: byte layout, the copies in both directions, the kind rules and defaults.
#include "records/termin_satz.hpp"
#include "records/names_tables.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace termello::records {
namespace {

using Stored = std::array<std::uint8_t, kStoredLength>;

void PutStr(Stored& s, std::size_t off, std::string_view text) {
  s[off] = static_cast<std::uint8_t>(text.size());
  std::memcpy(s.data() + off + 1, text.data(), text.size());
}

// A stored record written field by field at the offsets of the data file.
Stored SampleStored() {
  Stored s{};
  s[4] = 7;  // SatzNr 7
  s[8] = 3;  // Fach
  s[9] = 2;  // JahrNr
  PutStr(s, 10, "24.12.1995");
  const Real6 note = ToReal6(2.5L);
  std::copy(note.begin(), note.end(), s.begin() + 51);
  s[57] = 3;
  PutStr(s, 58, "Bruchrechnung");
  PutStr(s, 79, "Taschenrechner");
  s[100] = 2;
  s[101] = 4;
  s[102] = 3;
  const Real6 wunsch = ToReal6(2.0L);
  std::copy(wunsch.begin(), wunsch.end(), s.begin() + 103);
  s[109] = 'A';
  s[110] = 0x1A;
  s[237] = 3;
  return s;
}

TEST(TerminSatz, StoredFieldsReadAtTheirOffsets) {
  const Stored s = SampleStored();
  const TerminSatz t = FromStored(s.data(), {});
  EXPECT_EQ(t.SatzNr(), 7);
  EXPECT_EQ(t.Fach(), 3);
  EXPECT_EQ(t.JahrNr(), 2);
  EXPECT_EQ(t.Datum(), "24.12.1995");
  EXPECT_EQ(t.Note(), 2.5L);
  EXPECT_EQ(t.Lehrer(), 3);
  EXPECT_EQ(t.Themen(), "Bruchrechnung");
  EXPECT_EQ(t.Hilfsmittel(), "Taschenrechner");
  EXPECT_EQ(t.TestTyp(), 2);
  EXPECT_EQ(t.Gewichtung(), 4);
  EXPECT_EQ(t.Zeitraum(), 3);
  EXPECT_EQ(t.WunschNote(), 2.0L);
  EXPECT_EQ(t.Kommentare()[0], 'A');
  EXPECT_EQ(t.Farbe(), 3);
  EXPECT_FALSE(t.IstTermin());
}

// Back into a cleared buffer: every byte but SatzNr and the record status comes back; the bytes
// behind a string's text stay zero even when the source carried junk there.
TEST(TerminSatz, ToStoredCopiesEverythingButSatzNr) {
  Stored s = SampleStored();
  s[58 + 20] = 0xEE;  // junk behind Themen's text
  const TerminSatz t = FromStored(s.data(), {});
  Stored out{};
  ToStored(t, out.data());
  Stored want = SampleStored();
  want[4] = 0;
  for (std::size_t i = 0; i < kStoredLength; ++i) EXPECT_EQ(out[i], want[i]) << "offset " << i;
}

TEST(TerminSatz, LengthByteBeyondTheFieldIsCut) {
  Stored s{};
  s[79] = 200;  // a damaged length byte
  std::memset(s.data() + 80, 'x', 20);
  const TerminSatz t = FromStored(s.data(), {});
  EXPECT_EQ(t.Hilfsmittel(), std::string(20, 'x'));
}

TEST(TerminSatz, KindRule) {
  struct Case {
    const char* hilfsmittel;
    KindOptions options;
    bool working;  // IstTermin after copying out
    bool stored;   // the exact test of lists and analyses
  };
  const Case cases[] = {
      {"***Termin***", {'J', 'K'}, true, true},
      {" ***Termin*** ", {'J', 'K'}, true, false},
      {"\t***Termin***\r", {'J', 'T'}, true, false},
      {"***termin***", {'J', 'K'}, false, false},
      {"Lineal", {'J', 'T'}, false, false},
      {"***Termin***", {'N', 'K'}, false, true},
      {"Lineal", {'N', 'T'}, true, false},
  };
  for (const auto& c : cases) {
    Stored s{};
    PutStr(s, 79, c.hilfsmittel);
    EXPECT_EQ(FromStored(s.data(), c.options).IstTermin(), c.working) << c.hilfsmittel;
    EXPECT_EQ(IsStoredTermin(s.data()), c.stored) << c.hilfsmittel;
  }
}

TEST(TerminSatz, KindMarkerOnSaving) {
  struct Case {
    bool termin;
    const char* themen;
    const char* hilfsmittel;
    const char* want;
  };
  const Case cases[] = {
      {true, "Zahnarzt", "", "***Termin***"},
      {false, "Algebra", "***Termin***", "-"},
      {false, "chk", "***Termin***", "***Termin***"},
      {false, "Algebra", "Zirkel", "Zirkel"},
  };
  for (const auto& c : cases) {
    TerminSatz t = NewTerminSatz("", c.termin);
    t.SetThemen(c.themen);
    t.SetHilfsmittel(c.hilfsmittel);
    ApplyKindMarker(t);
    EXPECT_EQ(t.Hilfsmittel(), c.want) << c.themen;
  }
}

TEST(TerminSatz, DefaultsAndPlaceholder) {
  const TerminSatz exam = NewTerminSatz("", false);
  EXPECT_EQ(exam.Datum(), "01.01.1980");
  EXPECT_EQ(exam.JahrNr(), 1);
  EXPECT_EQ(exam.TestTyp(), 0);
  EXPECT_EQ(exam.Farbe(), 1);
  const TerminSatz termin = NewTerminSatz("05.03.2027", true);
  EXPECT_EQ(termin.Datum(), "05.03.2027");
  EXPECT_EQ(termin.TestTyp(), 1);
  EXPECT_TRUE(termin.IstTermin());

  Stored s;
  s.fill(0xAA);
  FillPlaceholder(s.data());
  Stored want{};
  want[4] = 1;
  want[9] = 1;
  PutStr(want, 10, "01.01.1980");
  want[237] = 1;
  EXPECT_EQ(s, want);
}

TEST(PadColumn, CutsWithABlankOrPads) {
  // A text that fills the column would touch the next one.
  EXPECT_EQ(PadColumn(5, "Mathe"), "Math ");
  EXPECT_EQ(PadColumn(5, "Math"), "Math ");
  EXPECT_EQ(PadColumn(5, "Mathematik"), "Math ");
  EXPECT_EQ(PadColumn(5, "Bio"), "Bio  ");
  EXPECT_EQ(PadColumn(3, ""), "   ");
}

}  // namespace
}  // namespace termello::records

namespace termello::records {
namespace {

// An empty default view has no data pointer; setting it must still just empty the field.
TEST(TerminSatz, EmptyViewsEmptyTheStrings) {
  TerminSatz t = NewTerminSatz("05.03.2027", false);
  t.SetThemen("Algebra");
  t.SetThemen(std::string_view());
  t.SetDatum(std::string_view());
  EXPECT_EQ(t.Themen(), "");
  EXPECT_EQ(t.Datum(), "");
  NameEntry e;
  e.assign(std::string_view());
  EXPECT_EQ(e.str(), "");
}

}  // namespace
}  // namespace termello::records
