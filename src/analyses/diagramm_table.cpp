// The grade diagram's table (see diagramm_table.hpp).
#include "analyses/diagramm_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "analyses/record_walk.hpp"
#include "records/real6.hpp"
#include "records/termin_satz.hpp"

namespace termello::analyses {

namespace {

// Collects one year's grades into a block per subject and derives the page height from them.
// During the walk Used picks the records and Store appends them; the blocks are sorted once the
// walk is over. They share naechster: Store fills at it, SortiereBlock sorts up to it and may
// raise it, and GroessterNaechster and DiagrammZeilen measure by it, so these two expect a sorted
// table.
long double StoredReal(const std::uint8_t* w, std::size_t off) {
  records::Real6 r;
  std::memcpy(r.data(), w + off, r.size());
  return records::FromReal6(r);
}

bool Used(const std::uint8_t* stored, std::uint8_t jahr, bool ohneKurztests, const records::NamesTables& names) {
  // The field offsets count from the fifth byte of the stored record, whereas IsStoredTermin takes
  // the record from its start.
  const std::uint8_t* w = stored + 4;
  if (w[records::wo::kJahrNr] != jahr || records::IsStoredTermin(stored)) return false;
  const std::uint8_t farbe = w[records::wo::kFarbe];
  // The range test must come first, because farbe is used as an index right after it.
  if (farbe >= records::kNameCount || names.farben[farbe] == 0) return false;
  const std::uint8_t fach = w[records::wo::kFach];
  if (fach < 1 || fach >= records::kNameCount) return false;
  const std::uint8_t typ = w[records::wo::kTestTyp];
  return !(ohneKurztests && (typ == 2 || typ == 3));
}

void Store(DiagrammBlock& b, const std::uint8_t* w) {
  // The next slot is 15 once all 14 are taken.
  if (b.naechster > kDiagrammSlots) {
    ++b.ausgelassen;
    return;
  }
  const std::size_t i = b.naechster - 1u;
  b.note[i] = Zehntel(StoredReal(w, records::wo::kNote));
  b.wunsch[i] = Zehntel(StoredReal(w, records::wo::kWunschNote));
  ++b.naechster;
}

}  // namespace

// In the default rounding mode 2.25 gives 22.5, then 22 and 2.2, while 2.75 gives 27.5, then 28
// and 2.8.
long double Zehntel(long double note) { return records::RoundToReal6(std::nearbyintl(note * 10.0L) / 10.0L); }

DiagrammTabelle SammleDiagramm(isam::Fileblock& fb, std::uint8_t jahr, bool ohneKurztests,
                               const records::NamesTables& names) {
  DiagrammTabelle t;
  const WalkEnd end = RecordWalk(fb, [&](isam::Fileblock& f) {
    const std::uint8_t* stored = f.Record();
    if (Used(stored, jahr, ohneKurztests, names)) Store(t.block[stored[4 + records::wo::kFach]], stored + 4);
    return true;
  });
  // After a failed read, the records collected so far are still sorted and returned.
  t.walkFailed = end == WalkEnd::kReadFailed;
  for (std::size_t s = 1; s < records::kNameCount; ++s) SortiereBlock(t.block[s]);
  return t;
}

void SortiereBlock(DiagrammBlock& b) {
  // A single test is thus sorted together with one empty slot, whose 255.0 stays behind an
  // ordinary grade.
  if (b.naechster < 3) b.naechster = 3;
  const std::size_t n = b.naechster - 1u;  // slots 1 .. next slot - 1
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      // Strictly less: equal grades keep their record order, and swapping them would keep the
      // outer loop running forever.
      if (b.note[i + 1] < b.note[i]) {
        std::swap(b.note[i], b.note[i + 1]);
        std::swap(b.wunsch[i], b.wunsch[i + 1]);
        swapped = true;
      }
    }
  }
}

int GroessterNaechster(const DiagrammTabelle& t) {
  int m = 0;
  for (std::size_t s = 1; s < records::kNameCount; ++s) m = std::max(m, static_cast<int>(t.block[s].naechster));
  return m;
}

// M = 8 means seven slots and 30 lines; M = 9 means eight and 50, as slot 8 would reach row 27,
// the names row of a 30-line page.
int DiagrammZeilen(const DiagrammTabelle& t) { return GroessterNaechster(t) - 1 > 7 ? 50 : 30; }

}  // namespace termello::analyses
