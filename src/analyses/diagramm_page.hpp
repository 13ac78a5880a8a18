// One page of the grade diagram as the screen shows it, computed without touching the screen: the
// CP437 text and the attribute of every cell of an 80-column page of 30 or 50 lines. Only the
// diagram window's interior (columns 2..79, rows 2..R-2) is filled; the frame cells stay blank with
// attribute 0. The command copies the interior to the screen, and the printout copies it back.
//
// Page p shows subject lines 5p-4 .. 5p: the title "» Seite p «", the scale, the slot numbers and
// for every used slot a bar pair (grade in the subject colour, planned grade in green "░"), the
// subject names side by side under the bars (subjects without a slot take no column), and the
// legend line. Later writes cover earlier ones, as on the screen: the value of a long bar may be
// covered by the bars of the subject to its right.
//
// Attributes are the colour attributes of the page, or on a monochrome display their monochrome
// counterparts (MonoOf); a subject colour whose counterpart is inverse (0x70) is taken as that of
// 0x16 instead, so that bars never turn into an inverse block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/diagramm_table.hpp"
#include "records/names_tables.hpp"

namespace termello::analyses {

inline constexpr int kDiagrammSpalten = 80;

class DiagrammBild {
 public:
  explicit DiagrammBild(int zeilen);
  int Zeilen() const { return zeilen_; }
  // Writes text from (row, column) on, cut at the window interior.
  void Schreibe(int row, int column, std::string_view text, std::uint8_t attr);
  // The 80 characters and attributes of one row (1-based).
  const std::string& Text(int row) const { return text_[static_cast<std::size_t>(row - 1)]; }
  const std::string& Attribute(int row) const { return attr_[static_cast<std::size_t>(row - 1)]; }
  std::uint8_t Attribut(int row, int column) const {
    return static_cast<std::uint8_t>(Attribute(row)[static_cast<std::size_t>(column - 1)]);
  }

 private:
  int zeilen_;
  std::vector<std::string> text_;
  std::vector<std::string> attr_;
};

// How the page's attributes reach the display.
struct DiagrammFarben {
  bool farbig = true;
  std::uint8_t Map(std::uint8_t colourAttr) const;
  // The attribute of a subject's bars and name: its line colour on blue.
  std::uint8_t Fach(std::uint8_t farbNummer) const;
};

inline constexpr std::uint8_t kDiagrammText = 0x1E;    // yellow on blue
inline constexpr std::uint8_t kDiagrammWunsch = 0x12;  // green on blue

// The bar pair of one slot: grade g on row y, planned grade w on row y + 1, from column c on.
void ZeichneBalkenpaar(DiagrammBild& bild, long double g, long double w, int c, int y, std::uint8_t fachAttr,
                       const DiagrammFarben& farben);

struct DiagrammSeite {
  DiagrammBild bild;
  bool gezeichnet = false;  // any slot drawn; a page without one is passed over
};

DiagrammSeite BaueSeite(const DiagrammTabelle& t, int seite, int zeilen, bool ohneKurztests,
                        const records::NamesTables& names, const DiagrammFarben& farben);

}  // namespace termello::analyses
