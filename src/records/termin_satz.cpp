// Field access, the copies between the stored and working forms, the kind rules and defaults.
#include "records/termin_satz.hpp"

#include <algorithm>
#include <cstring>

#include "platform/cp437.hpp"

namespace termello::records {

namespace {
// Built from single bytes, so neither the host's byte order nor the alignment of p matters. Each
// byte is widened to unsigned first, because shifting a value of 128 or more by 24 would not fit a
// signed int. Bytes 01 02 00 00 give 1 + 2 * 256 = 513.
std::int32_t GetI32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) |
                                   (static_cast<std::uint32_t>(p[3]) << 24));
}
void PutI32(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
// Copies a length-prefixed string field; the bytes after the text stay as the target has them.
void CopyStr(std::uint8_t* to, const std::uint8_t* from, std::size_t max) {
  // A length byte beyond the field is cut to max: 200 in a date field copies 40 characters, so the
  // copy can't run on into the Note bytes behind it.
  const std::size_t n = std::min<std::size_t>(from[0], max);
  to[0] = static_cast<std::uint8_t>(n);
  std::memcpy(to + 1, from + 1, n);
}
// Strips control characters as well as blanks. The unsigned cast keeps bytes from 128 up, such as
// CP437 umlauts, from comparing as negative and being stripped.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}
std::string StoredStr(const std::uint8_t* p, std::size_t max) {
  return std::string(reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], max));
}
}  // namespace

std::int32_t TerminSatz::SatzNr() const { return GetI32(bytes.data() + wo::kSatzNr); }
void TerminSatz::SetSatzNr(std::int32_t n) { PutI32(bytes.data() + wo::kSatzNr, n); }

std::string TerminSatz::Str(std::size_t off, std::size_t max) const { return StoredStr(bytes.data() + off, max); }

void TerminSatz::SetStr(std::size_t off, std::size_t max, std::string_view s) {
  const std::size_t n = std::min(s.size(), max);
  bytes[off] = static_cast<std::uint8_t>(n);
  std::copy_n(s.begin(), n, bytes.begin() + static_cast<std::ptrdiff_t>(off + 1));  // s may be empty and null
  // Clears the rest of the field, so a shorter text leaves no remains of a longer one before it.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(off + 1 + n),
            bytes.begin() + static_cast<std::ptrdiff_t>(off + 1 + max), 0);
}

long double TerminSatz::Real(std::size_t off) const {
  Real6 r;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(off), 6, r.begin());
  return FromReal6(r);
}

void TerminSatz::SetReal(std::size_t off, long double v) {
  const Real6 r = ToReal6(v);
  std::copy(r.begin(), r.end(), bytes.begin() + static_cast<std::ptrdiff_t>(off));
}

TerminSatz FromStored(const std::uint8_t* stored, const KindOptions& options) {
  TerminSatz t;
  std::uint8_t* w = t.bytes.data();
  // Skips the RecordStatus, after which the same wo:: offsets fit both buffers.
  const std::uint8_t* s = stored + 4;
  std::memcpy(w + wo::kSatzNr, s + wo::kSatzNr, 4);
  w[wo::kFach] = s[wo::kFach];
  w[wo::kJahrNr] = s[wo::kJahrNr];
  CopyStr(w + wo::kDatum, s + wo::kDatum, kDatumMax);
  std::memcpy(w + wo::kNote, s + wo::kNote, 6);
  w[wo::kLehrer] = s[wo::kLehrer];
  CopyStr(w + wo::kThemen, s + wo::kThemen, kTextMax);
  CopyStr(w + wo::kHilfsmittel, s + wo::kHilfsmittel, kTextMax);
  w[wo::kTestTyp] = s[wo::kTestTyp];
  w[wo::kGewichtung] = s[wo::kGewichtung];
  w[wo::kZeitraum] = s[wo::kZeitraum];
  std::memcpy(w + wo::kWunschNote, s + wo::kWunschNote, 6);
  // Taken whole, as the memo has no length byte to go by.
  std::memcpy(w + wo::kKommentare, s + wo::kKommentare, kKommentarLength);
  w[wo::kFarbe] = s[wo::kFarbe];

  bool termin = Trim(t.Hilfsmittel()) == kTerminMarker;
  // Has to follow the marker test, since it overrides it: with Auswahl N and Vorgabe K even a
  // record carrying the marker loads as an exam.
  if (options.auswahl == 'N') termin = options.vorgabe == 'T';
  t.SetIstTermin(termin);
  return t;
}

// CopyStr leaves the bytes behind each text alone, so an uncleared buffer would keep old text
// there. The kind survives only through the marker in Hilfsmittel, which ApplyKindMarker must have
// set beforehand.
void ToStored(const TerminSatz& t, std::uint8_t* stored) {
  const std::uint8_t* w = t.bytes.data();
  std::uint8_t* s = stored + 4;
  s[wo::kFach] = w[wo::kFach];
  s[wo::kJahrNr] = w[wo::kJahrNr];
  CopyStr(s + wo::kDatum, w + wo::kDatum, kDatumMax);
  std::memcpy(s + wo::kNote, w + wo::kNote, 6);
  s[wo::kLehrer] = w[wo::kLehrer];
  CopyStr(s + wo::kThemen, w + wo::kThemen, kTextMax);
  CopyStr(s + wo::kHilfsmittel, w + wo::kHilfsmittel, kTextMax);
  s[wo::kTestTyp] = w[wo::kTestTyp];
  s[wo::kGewichtung] = w[wo::kGewichtung];
  s[wo::kZeitraum] = w[wo::kZeitraum];
  std::memcpy(s + wo::kWunschNote, w + wo::kWunschNote, 6);
  std::memcpy(s + wo::kKommentare, w + wo::kKommentare, kKommentarLength);
  s[wo::kFarbe] = w[wo::kFarbe];
}

// Stricter than FromStored: blanks around the marker make this false, and the kind options play no
// part.
bool IsStoredTermin(const std::uint8_t* stored) {
  return StoredStr(stored + 4 + wo::kHilfsmittel, kTextMax) == kTerminMarker;
}

TerminSatz NewTerminSatz(std::string_view datum, bool istTermin) {
  TerminSatz t;
  t.SetJahrNr(1);
  t.SetDatum(datum.empty() ? std::string_view("01.01.1980") : datum);
  t.SetTestTyp(istTermin ? 1 : 0);
  t.SetFarbe(1);
  t.SetIstTermin(istTermin);
  return t;
}

void ApplyKindMarker(TerminSatz& t) {
  if (t.IstTermin()) {
    t.SetHilfsmittel(kTerminMarker);
  } else if (t.Hilfsmittel() == kTerminMarker && t.Themen() != "chk") {
    // An exam still carrying the marker would be read back as an appointment, so it is replaced; a
    // record whose Themen is "chk" keeps it.
    t.SetHilfsmittel("-");
  }
}

void FillPlaceholder(std::uint8_t* stored) {
  std::memset(stored, 0, kStoredLength);
  TerminSatz t = NewTerminSatz("", false);
  ToStored(t, stored);
  // Written directly and last, because ToStored leaves the SatzNr out.
  PutI32(stored + 4 + wo::kSatzNr, 1);
}

std::string PadColumn(std::size_t n, std::string_view text) {
  // Also keeps n - 1 below from wrapping round at zero.
  if (n == 0) return {};
  // A text that fills its column would run into the next one: it gives its last place to the blank.
  if (text.size() >= n) return std::string(text.substr(0, n - 1)) + ' ';
  std::string out(text);
  // Only ever lengthens, as longer texts have returned above: for n = 5, "Bio" gets two blanks,
  // while "Mathe" has already become "Math ".
  out.resize(n, ' ');
  return out;
}

}  // namespace termello::records
