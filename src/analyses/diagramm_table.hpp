// The grade diagram's table (Noten-Diagramm, Shift+F10 of the record browser): per subject line
// 1..20 a block of 14 slots, each holding the grade of one test and its planned grade, both
// rounded to one decimal (halves to even) as 6-byte reals; 255.0 marks an empty slot.
//
// Contract:
// - SammleDiagramm walks every record once. A record is used when it belongs to the year, its
//   Farbe selector names a visible line colour and it is no appointment (exact marker test). With
//   ohneKurztests, Kurztest (2) and Mündlich (3) records are skipped. A record without a grade is
//   stored too (0.0). A record whose Fach or Farbe lies outside 1..20 / 0..20 has no block to go
//   to and is skipped.
// - A block takes 14 tests in record-number order; a 15th and later test of that subject is
//   counted in `ausgelassen` and drawn nowhere, so no other block is touched.
// - SortiereBlock raises a next slot of 1 or 2 to 3 (the page then spans at least two slot rows),
//   then bubble-sorts the used slots ascending by grade, each planned grade moving with its grade.
// - DiagrammZeilen: 50 lines when a block holds more than 7 slots after sorting, else 30.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "isam/fileblock.hpp"
#include "records/names_tables.hpp"

namespace termello::analyses {

inline constexpr std::size_t kDiagrammSlots = 14;
inline constexpr long double kLeererSlot = 255.0L;

struct DiagrammBlock {
  std::uint8_t naechster = 1;  // next free slot, 1-based; slots used = naechster - 1
  std::array<long double, kDiagrammSlots> note{};
  std::array<long double, kDiagrammSlots> wunsch{};
  int ausgelassen = 0;  // tests beyond the 14th

  DiagrammBlock() {
    note.fill(kLeererSlot);
    wunsch.fill(kLeererSlot);
  }
};

struct DiagrammTabelle {
  std::array<DiagrammBlock, records::kNameCount> block;  // index = subject line 1..20; 0 unused
  bool walkFailed = false;
};

// Rounds a grade to one decimal, halves to even, as the 6-byte real it is kept in.
long double Zehntel(long double note);

// Builds the year's table with every block sorted.
DiagrammTabelle SammleDiagramm(isam::Fileblock& fb, std::uint8_t jahr, bool ohneKurztests,
                               const records::NamesTables& names);
void SortiereBlock(DiagrammBlock& b);
// M: the largest next slot over the 20 blocks.
int GroessterNaechster(const DiagrammTabelle& t);
// The line mode the diagram needs: 30 or 50.
int DiagrammZeilen(const DiagrammTabelle& t);

}  // namespace termello::analyses
