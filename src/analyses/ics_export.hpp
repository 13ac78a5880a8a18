// The iCalendar export of a database: its exams and appointments as the bytes of an .ics file
// (RFC 5545) for a phone or desktop calendar, computed from the stored records and the names
// tables alone, without touching a file, the screen or the clock.
//
// The file: VCALENDAR with VERSION 2.0, PRODID, CALSCALE GREGORIAN, METHOD PUBLISH and the
// database's name as X-WR-CALNAME; one VEVENT per record, in the order given (the export walks
// the records in record-number order):
//   UID          <database>-<SatzNr>@termello: the database's name lower-cased, every octet
//                but a-z 0-9 . _ written as %XX, so that a second import of the same database
//                replaces its events instead of adding them again
//   DTSTAMP      the time of the export, UTC
//   DTSTART      the record's date, an all-day event (VALUE=DATE); DTEND the day after
//   SUMMARY      the subject (an appointment's name) and, after ": ", the topics
//   DESCRIPTION  one line each: an exam's "Test-Typ: ", "Note: " (2 decimals, only once graded),
//                "Lehrer: ", "Hilfsmittel: "; an appointment's "Firma(Ort): "; then the comments.
//                A choice left at "?" and an empty text give no line.
//   CATEGORIES   "Klausur" or "Termin"
//   TRANSP       TRANSPARENT (an exam day is not busy time)
//   VALARM       an exam with a preparation period: ACTION DISPLAY, DESCRIPTION "Vorbereitung
//                beginnt", TRIGGER -P<Zeitraum>W, i.e. at the start of the period before the day
// Records without an event: a date that cannot be read (there is no day to put it on) and the
// placeholder record a new database is shown with (no subject, no topics, no period).
// Texts are converted from CP437 to UTF-8, escaped, and every line is folded (ics_lines.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "records/names_tables.hpp"
#include "records/termin_satz.hpp"

namespace termello::analyses {

using StoredRecord = std::array<std::uint8_t, records::kStoredLength>;

struct IcsCalendarInfo {
  std::string databaseName;  // CP437: the data file's base name, without folder and extension
  std::string version;       // CP437, e.g. "Version 1.4 P", in PRODID
  platform::DateTime stampUtc;
};

enum class IcsSkip { kNone, kNoDate, kPlaceholder };
IcsSkip SkipReason(const std::uint8_t* stored);

std::string IcsUid(std::string_view databaseName, std::int32_t satzNr);
// SUMMARY and DESCRIPTION as UTF-8 text before escaping.
std::string IcsSummary(const std::uint8_t* stored, const records::NamesTables& names);
std::string IcsDescription(const std::uint8_t* stored, const records::NamesTables& names);

// The VEVENT lines of one record (folded, CRLF); empty for a record that gets no event.
std::string IcsEvent(const std::uint8_t* stored, const IcsCalendarInfo& info, const records::NamesTables& names);
// The whole file.
std::string IcsCalendar(std::span<const StoredRecord> stored, const IcsCalendarInfo& info,
                        const records::NamesTables& names);

// The same file in pieces, for an export that writes it while it reads the records and never
// holds it whole: Head, then Event for each record, then End, each appended to `out`. What every
// event has in common (the stamp, the UID's prefix) is made once. `info` and `names` must
// outlive the writer.
class IcsWriter {
 public:
  IcsWriter(const IcsCalendarInfo& info, const records::NamesTables& names);
  void Head(std::string& out) const;
  // Appends the record's event; why it has none otherwise (kNone when one was appended).
  IcsSkip Event(std::string& out, const std::uint8_t* stored) const;
  static void End(std::string& out);

 private:
  const IcsCalendarInfo& info_;
  const records::NamesTables& names_;
  std::string stamp_;      // the DTSTAMP value
  std::string uidPrefix_;  // the escaped UID up to the record number
};

}  // namespace termello::analyses
