// One page of the grade diagram (see diagramm_page.hpp).
#include "analyses/diagramm_page.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/cp437.hpp"
#include "records/farb_attribut.hpp"
#include "toolkit/colours.hpp"

namespace termello::analyses {

namespace {

// Composes a page in memory, so that it can be shown and printed from the same cells. BaueSeite
// paints the background, then the frame, then the subjects from left to right; this order matters
// because later writes replace earlier ones. All of them go through DiagrammBild::Schreibe, which
// does the clipping, so the drawing code need not check its positions. DrawSubject reports whether
// it drew a slot, and that decides whether the subject gets a column and a name and whether the
// page counts as drawn.
constexpr int kSubjectsPerPage = 5;
// Twelve characters for a bar up to grade 6, two per grade, and two more as a gap. The five
// columns start at 7, 21, 35, 49 and 63.
constexpr int kColumnWidth = 14;
constexpr int kFirstColumn = 7;
constexpr char kFull = static_cast<char>(219);   // █
constexpr char kHalf = static_cast<char>(221);   // ▌
constexpr char kShade = static_cast<char>(176);  // ░

// One bar: trunc(2v) characters and "▌" when 2v has a fractional part, else a blank, then v.
void Bar(DiagrammBild& bild, long double v, int c, int y, char zeichen, std::uint8_t barAttr,
         std::uint8_t textAttr) {
  // For v = 2.3, a is 4.6: four bar characters and a half block fill c to c + 4, and "2.3" starts
  // at c + 5.
  const long double a = 2.0L * v;
  const long double whole = std::trunc(a);
  // A grade is at most 6 on the entry screen; a larger stored one is cut by the window anyway.
  const int length = whole <= 0 ? 0 : static_cast<int>(std::min(whole, 80.0L));
  std::string bar(static_cast<std::size_t>(length), zeichen);
  bar += a != whole ? kHalf : ' ';
  bild.Schreibe(y, c, bar, barAttr);
  char value[32];
  std::snprintf(value, sizeof value, "%3.1Lf", v);
  bild.Schreibe(y, c + length + 1, value, textAttr);
}

// Draws the used slots of one subject and returns false when there are none, so that the caller
// can give the column to the next subject.
bool DrawSubject(DiagrammSeite& seite, const DiagrammBlock& b, int c, std::uint8_t fachAttr,
                 const DiagrammFarben& farben) {
  bool drawn = false;
  for (std::size_t i = 0; i < kDiagrammSlots; ++i) {
    // The exact comparison works because empty slots hold this very constant. A test without a
    // grade is stored as 0.0 and is still drawn.
    if (b.note[i] == kLeererSlot) continue;
    const int r = static_cast<int>(i) + 1;
    char number[8];
    std::snprintf(number, sizeof number, "%2d.", r);
    // Each slot takes three rows: grade, planned grade and a gap. Slot 1 lies on rows 5 and 6,
    // slot 7 on 23 and 24, slot 14 on 44 and 45, above the names row of a 30- or 50-line page.
    // Subjects sharing a slot write the same number again.
    seite.bild.Schreibe(3 * r + 2, 3, number, farben.Map(kDiagrammText));
    ZeichneBalkenpaar(seite.bild, b.note[i], b.wunsch[i], c, 3 * r + 2, fachAttr, farben);
    drawn = true;
  }
  return drawn;
}

void DrawFrame(DiagrammSeite& seite, const DiagrammTabelle& t, int p, bool ohneKurztests,
               const DiagrammFarben& farben) {
  DiagrammBild& bild = seite.bild;
  const int r = bild.Zeilen();
  bild.Schreibe(2, 35, std::string(platform::Cp437("» Seite ").str()) + std::to_string(p) +
                           std::string(platform::Cp437(" «").str()),
                farben.Map(kDiagrammText));
  bild.Schreibe(r - 2, 7, platform::Cp437("░ => Wunsch-Note ! ").str(), farben.Map(kDiagrammWunsch));
  if (ohneKurztests) bild.Schreibe(r - 2, 29, "Es werden KEINE Kurztests angezeigt !", farben.Map(kDiagrammWunsch));
  bool ausgelassen = false;
  for (int s = kSubjectsPerPage * p - 4; s <= kSubjectsPerPage * p; ++s)
    ausgelassen = ausgelassen || t.block[static_cast<std::size_t>(s)].ausgelassen > 0;
  // Behind the short-test note, so that both fit the line.
  if (ausgelassen) bild.Schreibe(r - 2, 67, "Nur 14 Tests!", farben.Map(kDiagrammWunsch));
  std::string scale;
  for (int g = 0; g < 5; ++g) scale += platform::Cp437("░1░2░3░4░5░6  ").str();
  // Five scales of 14 characters without the last two blanks make 68, columns 7 to 74, each scale
  // starting where a subject column starts.
  scale.resize(scale.size() - 2);
  bild.Schreibe(3, 7, scale, farben.Map(kDiagrammText));
}

}  // namespace

DiagrammBild::DiagrammBild(int zeilen)
    : zeilen_(zeilen),
      text_(static_cast<std::size_t>(zeilen), std::string(kDiagrammSpalten, ' ')),
      attr_(static_cast<std::size_t>(zeilen), std::string(kDiagrammSpalten, '\0')) {}

void DiagrammBild::Schreibe(int row, int column, std::string_view text, std::uint8_t attr) {
  // A row outside the interior drops the whole text, while columns are tested per character, so a
  // text that starts too far left still shows its remainder.
  if (row < 2 || row > zeilen_ - 2) return;
  std::string& t = text_[static_cast<std::size_t>(row - 1)];
  std::string& a = attr_[static_cast<std::size_t>(row - 1)];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int col = column + static_cast<int>(i);
    if (col < 2 || col > kDiagrammSpalten - 1) continue;
    t[static_cast<std::size_t>(col - 1)] = text[i];
    a[static_cast<std::size_t>(col - 1)] = static_cast<char>(attr);
  }
}

std::uint8_t DiagrammFarben::Map(std::uint8_t colourAttr) const {
  return farbig ? colourAttr : toolkit::MonoOf(colourAttr);
}

std::uint8_t DiagrammFarben::Fach(std::uint8_t farbNummer) const {
  const std::uint8_t colour = records::FarbAttribut(farbNummer, 3, false);
  const std::uint8_t mapped = Map(colour);
  return !farbig && mapped == 0x70 ? Map(0x16) : mapped;
}

void ZeichneBalkenpaar(DiagrammBild& bild, long double g, long double w, int c, int y, std::uint8_t fachAttr,
                       const DiagrammFarben& farben) {
  Bar(bild, g, c, y, kFull, fachAttr, farben.Map(kDiagrammText));
  Bar(bild, w, c, y + 1, kShade, farben.Map(kDiagrammWunsch), farben.Map(kDiagrammText));
}

DiagrammSeite BaueSeite(const DiagrammTabelle& t, int seite, int zeilen, bool ohneKurztests,
                        const records::NamesTables& names, const DiagrammFarben& farben) {
  DiagrammSeite page{DiagrammBild(zeilen)};
  // Gives every interior cell the page's background; untouched cells would keep attribute 0. It
  // has to come before the frame, which it would otherwise erase.
  for (int row = 2; row <= zeilen - 2; ++row)
    page.bild.Schreibe(row, 2, std::string(kDiagrammSpalten - 2, ' '), farben.Map(kDiagrammText));
  DrawFrame(page, t, seite, ohneKurztests, farben);
  int k = 0;
  for (int s = kSubjectsPerPage * seite - 4; s <= kSubjectsPerPage * seite; ++s) {
    const auto line = static_cast<std::size_t>(s);
    const std::uint8_t fachAttr = farben.Fach(names.farben[line]);
    const int c = kColumnWidth * k + kFirstColumn;
    if (!DrawSubject(page, t.block[line], c, fachAttr, farben)) continue;
    // Cut to twelve characters, so that two blanks remain before the next name.
    page.bild.Schreibe(zeilen - 3, c, names.fach[line].str().substr(0, 12), fachAttr);
    page.gezeichnet = true;
    ++k;
  }
  return page;
}

}  // namespace termello::analyses
