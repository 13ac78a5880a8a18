// The iCalendar file of a database's records (see ics_export.hpp).
#include "analyses/ics_export.hpp"

#include <cstdio>
#include <optional>

#include "analyses/ics_lines.hpp"
#include "platform/cp437.hpp"
#include "records/termin_satz.hpp"
#include "records/record_entry_names.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {

namespace {

// The working form of a stored record; the kind is decided by the stored marker alone
// (IsStoredTermin), as for the lists and the other analyses.
records::TerminSatz FieldsOf(const std::uint8_t* stored) { return records::FromStored(stored, records::KindOptions{}); }

std::string Name(const std::array<records::NameEntry, records::kNameCount>& table, std::uint8_t i) {
  return i < table.size() ? table[i].str() : std::string();
}

std::string DateValue(const toolkit::Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  return text;
}

std::string StampValue(const platform::DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

std::string GradeText(long double note) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2Lf", note);
  return text;
}

// Appends "label: value" as a line of the description when the value says something.
void AddLine(std::string& text, std::string_view label, const std::string& cp437Value) {
  if (cp437Value.empty() || cp437Value == "?") return;
  if (!text.empty()) text += '\n';
  text += IcsTextOf(label);
  text += ": ";
  text += IcsTextOf(cp437Value);
}

// One content line NAME:VALUE (the value already escaped where it is TEXT), folded.
void Line(std::string& out, std::string_view name, std::string_view value) {
  std::string line(name);
  line += ':';
  line += value;
  out += FoldLine(line);
}

// The record's day; nothing when its date cannot be read or is the last day the calendar has
// (an all-day event ends the day after).
std::optional<std::int32_t> DayOf(const records::TerminSatz& f) {
  const std::optional<std::int32_t> day = toolkit::DateTextToDayNumber(f.Datum());
  if (day && toolkit::DateOfDayNumber(*day + 1).year > 9999) return std::nullopt;
  return day;
}

}  // namespace

IcsSkip SkipReason(const std::uint8_t* stored) {
  const records::TerminSatz f = FieldsOf(stored);
  if (!DayOf(f)) return IcsSkip::kNoDate;
  if (f.Fach() == 0 && f.Zeitraum() == 0 && f.Themen().empty()) return IcsSkip::kPlaceholder;
  return IcsSkip::kNone;
}

std::string IcsUid(std::string_view databaseName, std::int32_t satzNr) {
  std::string uid;
  for (const char c : IcsTextOf(databaseName)) {
    const auto b = static_cast<unsigned char>(c);
    const char lower = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : c;
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '.' || lower == '_') {
      uid += lower;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", b);
      uid += hex;
    }
  }
  uid += '-';
  uid += std::to_string(satzNr);
  uid += "@termello";
  return uid;
}

std::string IcsSummary(const std::uint8_t* stored, const records::NamesTables& names) {
  const records::TerminSatz f = FieldsOf(stored);
  std::string text = IcsTextOf(Name(names.fach, f.Fach()));
  const std::string themen = f.Themen();
  if (!themen.empty()) {
    text += ": ";
    text += IcsTextOf(themen);
  }
  return text;
}

std::string IcsDescription(const std::uint8_t* stored, const records::NamesTables& names) {
  const records::TerminSatz f = FieldsOf(stored);
  std::string text;
  if (records::IsStoredTermin(stored)) {
    AddLine(text, "Firma(Ort)", Name(names.lehrer, f.Lehrer()));
  } else {
    AddLine(text, "Test-Typ", std::string(records::TestTypName(f.TestTyp())));
    const long double note = f.Note();
    if (note > 0) AddLine(text, "Note", GradeText(note));
    AddLine(text, "Lehrer", Name(names.lehrer, f.Lehrer()));
    AddLine(text, "Hilfsmittel", f.Hilfsmittel());
  }
  const std::string memo = IcsMemoOf({f.Kommentare(), records::kKommentarLength});
  if (!memo.empty()) {
    if (!text.empty()) text += '\n';
    text += memo;
  }
  return text;
}

std::string IcsEvent(const std::uint8_t* stored, const IcsCalendarInfo& info, const records::NamesTables& names) {
  if (SkipReason(stored) != IcsSkip::kNone) return {};
  const records::TerminSatz f = FieldsOf(stored);
  const std::int32_t day = *DayOf(f);
  const bool termin = records::IsStoredTermin(stored);
  std::string out;
  Line(out, "BEGIN", "VEVENT");
  Line(out, "UID", EscapeText(IcsUid(info.databaseName, f.SatzNr())));
  Line(out, "DTSTAMP", StampValue(info.stampUtc));
  Line(out, "DTSTART;VALUE=DATE", DateValue(toolkit::DateOfDayNumber(day)));
  Line(out, "DTEND;VALUE=DATE", DateValue(toolkit::DateOfDayNumber(day + 1)));
  Line(out, "SUMMARY", EscapeText(IcsSummary(stored, names)));
  if (const std::string d = IcsDescription(stored, names); !d.empty()) Line(out, "DESCRIPTION", EscapeText(d));
  Line(out, "CATEGORIES", EscapeText(IcsTextOf(records::KindName(termin))));
  Line(out, "TRANSP", "TRANSPARENT");
  if (const std::uint8_t weeks = f.Zeitraum(); !termin && weeks > 0) {
    Line(out, "BEGIN", "VALARM");
    Line(out, "ACTION", "DISPLAY");
    Line(out, "DESCRIPTION", EscapeText("Vorbereitung beginnt"));
    Line(out, "TRIGGER", "-P" + std::to_string(weeks) + "W");
    Line(out, "END", "VALARM");
  }
  Line(out, "END", "VEVENT");
  return out;
}

std::string IcsCalendar(std::span<const StoredRecord> stored, const IcsCalendarInfo& info,
                        const records::NamesTables& names) {
  std::string out;
  Line(out, "BEGIN", "VCALENDAR");
  Line(out, "VERSION", "2.0");
  Line(out, "PRODID", EscapeText("-//Termello//Termello " + IcsTextOf(info.version) + "//DE"));
  Line(out, "CALSCALE", "GREGORIAN");
  Line(out, "METHOD", "PUBLISH");
  Line(out, "X-WR-CALNAME", EscapeText(IcsTextOf(info.databaseName)));
  for (const StoredRecord& r : stored) out += IcsEvent(r.data(), info, names);
  Line(out, "END", "VCALENDAR");
  return out;
}

}  // namespace termello::analyses
