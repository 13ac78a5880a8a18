// One page of the grade diagram as text and attributes: the bar pair of a grade (the numbered
// steps: trunc(2g) "█" and "▌" only for a fractional part), the page's frame texts, the subjects
// side by side without gaps, a page without slots passed over, the legend notes, the 50-line page
// and the monochrome mapping of the subject colours.
#include "analyses/diagramm_page.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.hpp"
#include "toolkit/colours.hpp"

namespace termello::analyses {
namespace {

// The bar characters as CP437 codes. The parentheses matter: with braces the 1 would become a
// character of its own instead of the count.
const std::string kFull(1, static_cast<char>(219));
const std::string kHalf(1, static_cast<char>(221));
const std::string kShade(1, static_cast<char>(176));

std::string Times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The attributes of a run of cells, as a string to compare.
std::string Attrs(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
  std::string out;
  // Each pair is a count and an attribute: {{2, 0x1C}, {3, 0x1E}} gives five bytes, two of the
  // first and three of the second.
  for (const auto& [n, a] : runs) out.append(static_cast<std::size_t>(n), static_cast<char>(a));
  return out;
}

// Fills a fresh block the way collected records would. naechster is the next free slot counted
// from 1, hence the - 1u for the index. Call it once for a subject, since the sort at the end
// raises naechster to at least 3 and a second call after a single slot would leave a gap.
void Put(DiagrammTabelle& t, int subject, std::initializer_list<std::pair<long double, long double>> slots) {
  DiagrammBlock& b = t.block[static_cast<std::size_t>(subject)];
  for (const auto& [g, w] : slots) {
    b.note[b.naechster - 1u] = g;
    b.wunsch[b.naechster - 1u] = w;
    ++b.naechster;
  }
  SortiereBlock(b);
}

records::NamesTables Names() {
  records::NamesTables n = records::BuiltInNames();
  // Gives the lines from 8 on colour 4, so that subject 8 can be drawn and its name is expected in
  // 0x1E.
  for (std::size_t f = 8; f < records::kNameCount; ++f) n.farben[f] = 4;
  return n;
}

// A bar has trunc(2g) full cells, then one cell that is a half block or a blank, then the value.
// 2.5 doubles to 5, so five blocks, a blank and "2.5"; 2.3 doubles to 4.6, so four blocks, a half
// block and "2.3" directly behind it. Grade 0.0 leaves the blank and the value.
TEST(DiagrammBarTest, BarsFollowTheStepsOfTwiceTheGrade) {
  struct Case {
    long double g, w;
    std::string gradeRow, plannedRow;  // from the bar's left column on
  };
  const Case cases[] = {
      {6.0L, 0.0L, Times(12, kFull) + " 6.0", " 0.0"},
      {2.5L, Zehntel(2.3L), Times(5, kFull) + " 2.5", Times(4, kShade) + kHalf + "2.3"},
      {0.5L, 1.0L, kFull + " 0.5", Times(2, kShade) + " 1.0"},
      {0.0L, 6.0L, " 0.0", Times(12, kShade) + " 6.0"},
      {Zehntel(1.3L), Zehntel(0.1L), Times(2, kFull) + kHalf + "1.3", kHalf + "0.1"},
  };
  const DiagrammFarben farben;
  for (const Case& c : cases) {
    DiagrammBild bild(30);
    // Column 7, row 5 for the grade; the planned bar goes to row 6. The subject's attribute 0x1C
    // applies to the grade bar only.
    ZeichneBalkenpaar(bild, c.g, c.w, 7, 5, 0x1C, farben);
    // Rows are counted from 1, but the text of a row is a string counted from 0, so column 7 is
    // offset 6.
    EXPECT_EQ(bild.Text(5).substr(6, c.gradeRow.size()), c.gradeRow) << static_cast<double>(c.g);
    EXPECT_EQ(bild.Text(6).substr(6, c.plannedRow.size()), c.plannedRow) << static_cast<double>(c.g);
    // The last three characters are the value in 0x1E. Everything before them, the blank or half
    // block included, has the colour of the bar: for 2.5 that is 9 - 3 = 6 cells.
    const int gradeBar = static_cast<int>(c.gradeRow.size()) - 3;
    const int plannedBar = static_cast<int>(c.plannedRow.size()) - 3;
    EXPECT_EQ(bild.Attribute(5).substr(6, c.gradeRow.size()), Attrs({{gradeBar, 0x1C}, {3, 0x1E}}));
    EXPECT_EQ(bild.Attribute(6).substr(6, c.plannedRow.size()), Attrs({{plannedBar, 0x12}, {3, 0x1E}}));
  }
}

// The scale starts in column 7 with two cells for a grade, so digit N is in column 6 + 2N. A bar
// of 2N blocks ends in the same column: 8 for grade 1, 14 for grade 4.
TEST(DiagrammBarTest, ABarOfGradeNEndsUnderTheScaleDigitN) {
  DiagrammTabelle t;
  Put(t, 1, {{1.0L, 0.0L}, {4.0L, 0.0L}});
  const DiagrammSeite page = BaueSeite(t, 1, 30, false, Names(), {});
  const std::string& scale = page.bild.Text(3);
  EXPECT_EQ(scale[8 - 1], '1');
  EXPECT_EQ(page.bild.Text(5).substr(6, 3), Times(2, kFull) + " ");
  EXPECT_EQ(scale[14 - 1], '4');
  EXPECT_EQ(page.bild.Text(8).substr(6, 9), Times(8, kFull) + " ");
}

TEST(DiagrammPageTest, APageShowsItsSubjectsSideBySideWithoutGaps) {
  // Subject 1 has two slots in the wrong order and subject 3 has one, so sorting, the row numbers
  // and the closing up of columns show on one page.
  DiagrammTabelle t;
  Put(t, 1, {{3.0L, 2.5L}, {1.5L, 2.0L}});
  Put(t, 3, {{2.0L, 2.0L}});
  const DiagrammSeite page = BaueSeite(t, 1, 30, false, Names(), {});
  const DiagrammBild& b = page.bild;
  EXPECT_TRUE(page.gezeichnet);
  EXPECT_EQ(b.Text(2).substr(34, 11), platform::Cp437("» Seite 1 «").str());
  // Five scales of 12 cells with two blanks between them make 5 * 12 + 4 * 2 = 68. A subject's
  // column is therefore 14 wide, and the second one starts in column 21.
  EXPECT_EQ(b.Text(3).substr(6, 68),
            platform::Cp437("░1░2░3░4░5░6  ░1░2░3░4░5░6  ░1░2░3░4░5░6  ░1░2░3░4░5░6  ░1░2░3░4░5░6").str());
  EXPECT_EQ(b.Text(5).substr(2, 3), " 1.");
  // The row number 2 appears because subject 1 has a second slot, although subject 3 has none.
  EXPECT_EQ(b.Text(8).substr(2, 3), " 2.");
  EXPECT_EQ(b.Text(11).substr(2, 3), "   ");  // no third slot anywhere
  EXPECT_EQ(b.Text(5).substr(6, 7), Times(3, kFull) + " 1.5");
  EXPECT_EQ(b.Text(8).substr(6, 10), Times(6, kFull) + " 3.0");
  EXPECT_EQ(b.Text(9).substr(6, 9), Times(5, kShade) + " 2.5");
  // Subject 2 has no slot and takes no column: Mathe stands in the second one.
  EXPECT_EQ(b.Text(5).substr(20, 8), Times(4, kFull) + " 2.0");
  EXPECT_EQ(b.Text(27).substr(6, 20), "Deutsch       Mathe ");
  EXPECT_EQ(b.Attribut(27, 7), 0x1C);
  EXPECT_EQ(b.Attribut(27, 21), 0x19);
  EXPECT_EQ(b.Attribut(5, 21), 0x19);
  EXPECT_EQ(b.Text(28).substr(6, 19), platform::Cp437("░ => Wunsch-Note ! ").str());
  EXPECT_EQ(b.Attribut(28, 7), 0x12);
  // No short tests are left out and no subject has too many tests, so the rest of the 80 cells
  // after the legend is blank.
  EXPECT_EQ(b.Text(28).substr(25), std::string(55, ' '));
  // The interior is cleared in yellow on blue; the frame cells are not the page's.
  EXPECT_EQ(b.Attribute(20).substr(1, 78), std::string(78, '\x1E'));
  EXPECT_EQ(b.Attribut(20, 1), 0);
  EXPECT_EQ(b.Attribut(29, 40), 0);
}

TEST(DiagrammPageTest, TheValueOfALongBarIsCoveredByTheNextSubject) {
  DiagrammTabelle t;
  Put(t, 1, {{6.0L, 0.0L}});
  Put(t, 2, {{1.0L, 0.0L}});
  const DiagrammBild b = BaueSeite(t, 1, 30, false, Names(), {}).bild;
  // Twelve blocks fill columns 7 to 18, the blank is 19 and the "6" is 20. Column 21 belongs to
  // subject 2, whose bar is drawn later and replaces ".0".
  EXPECT_EQ(b.Text(5).substr(6, 20), Times(12, kFull) + " 6" + Times(2, kFull) + " 1.0");
  EXPECT_EQ(b.Attribut(5, 20), 0x1E);
  EXPECT_EQ(b.Attribut(5, 21), 0x10);
}

TEST(DiagrammPageTest, APageWithoutSlotsIsPassedOverAndTheNextStartsInTheFirstColumn) {
  DiagrammTabelle t;
  Put(t, 8, {{2.0L, 1.0L}});
  // The sort raises naechster to 3 even in an empty block, so page 1 must find out that it has no
  // slots from the slots themselves.
  for (std::size_t s = 1; s <= 7; ++s) SortiereBlock(t.block[s]);  // empty blocks as the walk leaves them
  const records::NamesTables names = Names();
  const DiagrammSeite first = BaueSeite(t, 1, 30, false, names, {});
  EXPECT_FALSE(first.gezeichnet);
  EXPECT_EQ(first.bild.Text(27).substr(1, 78), std::string(78, ' '));
  const DiagrammSeite second = BaueSeite(t, 2, 30, false, names, {});
  EXPECT_TRUE(second.gezeichnet);
  EXPECT_EQ(second.bild.Text(2).substr(34, 11), platform::Cp437("» Seite 2 «").str());
  // Subject 8 is the third line of page 2 but takes the first column, because 6 and 7 have no
  // slots.
  EXPECT_EQ(second.bild.Text(27).substr(6, 13), "Gemeinschaft ");  // the first 12 characters
  EXPECT_EQ(second.bild.Attribut(27, 7), 0x1E);
  EXPECT_EQ(BaueSeite(t, 3, 30, false, names, {}).gezeichnet, false);
}

TEST(DiagrammPageTest, TheLegendLineSaysWhatIsLeftOut) {
  DiagrammTabelle t;
  Put(t, 1, {{2.0L, 1.0L}});
  // A full block built by hand: 14 used slots, next slot 15, and one test counted as left out.
  t.block[7].naechster = 15;
  t.block[7].note.fill(3.0L);
  t.block[7].wunsch.fill(2.0L);
  t.block[7].ausgelassen = 1;
  const records::NamesTables names = Names();
  const std::string kurz = "Es werden KEINE Kurztests angezeigt !";
  const DiagrammBild one = BaueSeite(t, 1, 50, true, names, {}).bild;
  EXPECT_EQ(one.Text(48).substr(28, 37), kurz);
  EXPECT_EQ(one.Attribut(48, 29), 0x12);
  // The last cell of the short-test note, then blanks where the other note would stand: the
  // overfull subject 7 is on page 2, so page 1 does not mention it.
  EXPECT_EQ(one.Text(48).substr(64, 15), "! " + std::string(13, ' '));
  const DiagrammBild two = BaueSeite(t, 2, 50, false, names, {}).bild;
  EXPECT_EQ(two.Text(48).substr(28, 37), std::string(37, ' '));
  // This note ends in column 79, the last one inside the frame, and does not overlap the place of
  // the short-test note.
  EXPECT_EQ(two.Text(48).substr(66, 13), "Nur 14 Tests!");
  EXPECT_EQ(two.Attribut(48, 79), 0x12);
  // The 14th slot on the 50-line page, the names under it.
  EXPECT_EQ(two.Text(44).substr(2, 3), "14.");
  EXPECT_EQ(two.Text(44).substr(6, 10), Times(6, kFull) + " 3.0");
  EXPECT_EQ(two.Text(47).substr(6, 8), "Erdkunde");
}

TEST(DiagrammPageTest, MonochromeMapsEveryAttributeAndNeverInvertsABar) {
  const DiagrammFarben mono{false};
  // 0x70 is the inverse attribute; a bar drawn in it would show as a solid block whatever its
  // characters are.
  for (std::uint8_t c = 1; c <= 7; ++c) EXPECT_NE(mono.Fach(c), 0x70) << int{c};
  EXPECT_EQ(toolkit::MonoOf(0x10), 0x70);  // Schwarz on blue would be an inverse block
  // Colour 2 is 0x10 on a colour screen, which would map to the inverse. In monochrome it is
  // mapped from 0x16 instead.
  EXPECT_EQ(mono.Fach(2), toolkit::MonoOf(0x16));
  EXPECT_EQ(mono.Fach(4), toolkit::MonoOf(0x1E));
  EXPECT_EQ(mono.Fach(0), 0);
  const DiagrammFarben colour;
  EXPECT_EQ(colour.Fach(2), 0x10);
  EXPECT_EQ(colour.Fach(7), 0x1D);

  DiagrammTabelle t;
  Put(t, 2, {{2.0L, 1.0L}});
  // Subject 2 is the one drawn in 0x10 on a colour screen, so its bar shows that the substitute
  // reaches the page as well.
  const DiagrammBild b = BaueSeite(t, 1, 30, false, Names(), mono).bild;
  EXPECT_EQ(b.Attribut(3, 7), toolkit::MonoOf(0x1E));
  EXPECT_EQ(b.Attribut(5, 7), toolkit::MonoOf(0x16));
  EXPECT_EQ(b.Attribut(6, 7), toolkit::MonoOf(0x12));
  EXPECT_EQ(b.Attribut(28, 7), toolkit::MonoOf(0x12));
}

}  // namespace
}  // namespace termello::analyses
