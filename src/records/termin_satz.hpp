// The appointment record: its stored form in the data file and the working form of the screens.
//
// Stored record (238 bytes, little-endian; strings are a length byte and at most N characters):
//   off  size  field          domain
//     0     4  RecordStatus   the engine's (0 = live record); never touched by the planner
//     4     4  SatzNr         record number, assigned by the engine through key 1's AutoNumber
//     8     1  Fach           0..20, index into FachNamen (0 = "?")
//     9     1  JahrNr         1..9 school year
//    10    41  Datum          string[40], "dd.mm.yyyy"
//    51     6  Note           6-byte real 0.00..6.00, 0 = no grade yet
//    57     1  Lehrer         0..20, index into LehrerNamen (= Fach in entered records)
//    58    21  Themen         string[20]
//    79    21  Hilfsmittel    string[20]; "***Termin***" marks an appointment
//   100     1  TestTyp        0..4
//   101     1  Gewichtung     0..8, the weight factor
//   102     1  Zeitraum       1..9 weeks of learning / warning period
//   103     6  WunschNote     6-byte real, 0 = not set
//   109   128  Kommentare     memo buffer: lines joined by CR LF, closed by 0x1A
//   237     1  Farbe          0..20, index into FachFarben
//
// Working record (235 bytes): the stored bytes 4..237 (so every working offset is the stored one
// minus 4), then IstTermin (1 appointment, 0 exam), which is derived, never stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/real6.hpp"

namespace termello::records {

inline constexpr std::size_t kStoredLength = 238;
inline constexpr std::size_t kWorkingLength = 235;

// Working offsets.
namespace wo {
inline constexpr std::size_t kSatzNr = 0;
inline constexpr std::size_t kFach = 4;
inline constexpr std::size_t kJahrNr = 5;
inline constexpr std::size_t kDatum = 6;  // string[40]
inline constexpr std::size_t kNote = 47;
inline constexpr std::size_t kLehrer = 53;
inline constexpr std::size_t kThemen = 54;       // string[20]
inline constexpr std::size_t kHilfsmittel = 75;  // string[20]
inline constexpr std::size_t kTestTyp = 96;
inline constexpr std::size_t kGewichtung = 97;
inline constexpr std::size_t kZeitraum = 98;
inline constexpr std::size_t kWunschNote = 99;
inline constexpr std::size_t kKommentare = 105;  // 128 bytes
inline constexpr std::size_t kFarbe = 233;
inline constexpr std::size_t kIstTermin = 234;
}  // namespace wo

inline constexpr std::size_t kDatumMax = 40;
inline constexpr std::size_t kTextMax = 20;
inline constexpr std::size_t kKommentarLength = 128;

// The exact marker text of an appointment.
inline constexpr std::string_view kTerminMarker = "***Termin***";

// Database kind options (kept in the database's option file).
struct KindOptions {
  char auswahl = 'J';  // 'J': both kinds, asked per new record; 'N': only the Vorgabe kind
  char vorgabe = 'K';  // 'K' exams, 'T' appointments
};

// The working record, byte for byte; accessors read and write the fields in place.
class TerminSatz {
 public:
  std::array<std::uint8_t, kWorkingLength> bytes{};

  std::int32_t SatzNr() const;
  void SetSatzNr(std::int32_t n);
  std::uint8_t Fach() const { return bytes[wo::kFach]; }
  void SetFach(std::uint8_t v) { bytes[wo::kFach] = v; }
  std::uint8_t JahrNr() const { return bytes[wo::kJahrNr]; }
  void SetJahrNr(std::uint8_t v) { bytes[wo::kJahrNr] = v; }
  std::string Datum() const { return Str(wo::kDatum, kDatumMax); }
  void SetDatum(std::string_view s) { SetStr(wo::kDatum, kDatumMax, s); }
  long double Note() const { return Real(wo::kNote); }
  void SetNote(long double v) { SetReal(wo::kNote, v); }
  std::uint8_t Lehrer() const { return bytes[wo::kLehrer]; }
  void SetLehrer(std::uint8_t v) { bytes[wo::kLehrer] = v; }
  std::string Themen() const { return Str(wo::kThemen, kTextMax); }
  void SetThemen(std::string_view s) { SetStr(wo::kThemen, kTextMax, s); }
  std::string Hilfsmittel() const { return Str(wo::kHilfsmittel, kTextMax); }
  void SetHilfsmittel(std::string_view s) { SetStr(wo::kHilfsmittel, kTextMax, s); }
  std::uint8_t TestTyp() const { return bytes[wo::kTestTyp]; }
  void SetTestTyp(std::uint8_t v) { bytes[wo::kTestTyp] = v; }
  std::uint8_t Gewichtung() const { return bytes[wo::kGewichtung]; }
  void SetGewichtung(std::uint8_t v) { bytes[wo::kGewichtung] = v; }
  std::uint8_t Zeitraum() const { return bytes[wo::kZeitraum]; }
  void SetZeitraum(std::uint8_t v) { bytes[wo::kZeitraum] = v; }
  long double WunschNote() const { return Real(wo::kWunschNote); }
  void SetWunschNote(long double v) { SetReal(wo::kWunschNote, v); }
  std::uint8_t* Kommentare() { return bytes.data() + wo::kKommentare; }
  const std::uint8_t* Kommentare() const { return bytes.data() + wo::kKommentare; }
  std::uint8_t Farbe() const { return bytes[wo::kFarbe]; }
  void SetFarbe(std::uint8_t v) { bytes[wo::kFarbe] = v; }
  bool IstTermin() const { return bytes[wo::kIstTermin] != 0; }
  void SetIstTermin(bool t) { bytes[wo::kIstTermin] = t ? 1 : 0; }

 private:
  std::string Str(std::size_t off, std::size_t max) const;
  void SetStr(std::size_t off, std::size_t max, std::string_view s);
  long double Real(std::size_t off) const;
  void SetReal(std::size_t off, long double v);
};

// Stored record -> working record: field by field, strings by their length (a stored length byte
// beyond the field is taken as the field's maximum), then the kind rule: IstTermin from the
// trimmed Hilfsmittel, overridden by Vorgabe when Auswahl is N.
TerminSatz FromStored(const std::uint8_t* stored, const KindOptions& options);
// Working record -> stored record buffer (cleared to zeros before by the caller): every field but
// SatzNr, strings by their length, the comments as a block. IstTermin is not stored.
void ToStored(const TerminSatz& t, std::uint8_t* stored);

// The kind test of lists and analyses on a stored record: Hilfsmittel equals the marker exactly.
bool IsStoredTermin(const std::uint8_t* stored);

// A new record's working form: defaults, with the given date unless it is empty.
TerminSatz NewTerminSatz(std::string_view datum, bool istTermin);
// The kind marker set when the entry screen accepts a record.
void ApplyKindMarker(TerminSatz& t);
// The record a new database gets before it is first shown: SatzNr 1, 01.01.1980, Farbe 1.
void FillPlaceholder(std::uint8_t* stored);

// Fits a text to exactly n columns, the last always a blank: texts of n or more characters are
// cut to n - 1 characters and followed by one blank, shorter ones are padded with blanks.
std::string PadColumn(std::size_t n, std::string_view text);

}  // namespace termello::records
