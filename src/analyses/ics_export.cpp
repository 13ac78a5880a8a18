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

// YYYYMMDD, written digit by digit: it is made twice for every event.
std::string DateValue(const toolkit::Date& d) {
  if (d.year < 0 || d.year > 9999 || d.month < 0 || d.month > 99 || d.day < 0 || d.day > 99) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return text;
  }
  const int digits[] = {d.year / 1000, d.year / 100 % 10, d.year / 10 % 10, d.year % 10,
                        d.month / 10,  d.month % 10,      d.day / 10,       d.day % 10};
  std::string text(8, '0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('0' + digits[i]);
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

// One content line NAME:VALUE (the value already escaped where it is TEXT), folded. Most lines
// are short enough to need no fold and go to `out` as they are.
void Line(std::string& out, std::string_view name, std::string_view value) {
  if (name.size() + 1 + value.size() <= kIcsLineOctets) {
    out.append(name);
    out += ':';
    out.append(value);
    out.append(kIcsLineEnd);
    return;
  }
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

// A record as the export needs it, taken apart once.
struct Parsed {
  records::TerminSatz fields;
  std::optional<std::int32_t> day;
  bool termin = false;
};

Parsed Parse(const std::uint8_t* stored) {
  Parsed p{FieldsOf(stored), std::nullopt, records::IsStoredTermin(stored)};
  p.day = DayOf(p.fields);
  return p;
}

IcsSkip SkipOf(const Parsed& p) {
  if (!p.day) return IcsSkip::kNoDate;
  const records::TerminSatz& f = p.fields;
  if (f.Fach() == 0 && f.Zeitraum() == 0 && f.Themen().empty()) return IcsSkip::kPlaceholder;
  return IcsSkip::kNone;
}

// The UID's part before the record number: the database's name as the UID spells it, and "-".
std::string UidPrefix(std::string_view databaseName) {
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
  return uid;
}

std::string SummaryOf(const records::TerminSatz& f, const records::NamesTables& names) {
  std::string text = IcsTextOf(Name(names.fach, f.Fach()));
  const std::string themen = f.Themen();
  if (!themen.empty()) {
    text += ": ";
    text += IcsTextOf(themen);
  }
  return text;
}

std::string DescriptionOf(const Parsed& p, const records::NamesTables& names) {
  const records::TerminSatz& f = p.fields;
  std::string text;
  if (p.termin) {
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

}  // namespace

IcsSkip SkipReason(const std::uint8_t* stored) { return SkipOf(Parse(stored)); }

std::string IcsUid(std::string_view databaseName, std::int32_t satzNr) {
  return UidPrefix(databaseName) + std::to_string(satzNr) + "@termello";
}

std::string IcsSummary(const std::uint8_t* stored, const records::NamesTables& names) {
  return SummaryOf(FieldsOf(stored), names);
}

std::string IcsDescription(const std::uint8_t* stored, const records::NamesTables& names) {
  return DescriptionOf(Parse(stored), names);
}

IcsWriter::IcsWriter(const IcsCalendarInfo& info, const records::NamesTables& names)
    : info_(info), names_(names), stamp_(StampValue(info.stampUtc)), uidPrefix_(EscapeText(UidPrefix(info.databaseName))) {}

void IcsWriter::Head(std::string& out) const {
  Line(out, "BEGIN", "VCALENDAR");
  Line(out, "VERSION", "2.0");
  Line(out, "PRODID", EscapeText("-//Termello//Termello " + IcsTextOf(info_.version) + "//DE"));
  Line(out, "CALSCALE", "GREGORIAN");
  Line(out, "METHOD", "PUBLISH");
  Line(out, "X-WR-CALNAME", EscapeText(IcsTextOf(info_.databaseName)));
}

IcsSkip IcsWriter::Event(std::string& out, const std::uint8_t* stored) const {
  const Parsed p = Parse(stored);
  if (const IcsSkip skip = SkipOf(p); skip != IcsSkip::kNone) return skip;
  const records::TerminSatz& f = p.fields;
  const std::int32_t day = *p.day;
  Line(out, "BEGIN", "VEVENT");
  // The record number and "@termello" need no escaping: the prefix is escaped already.
  Line(out, "UID", uidPrefix_ + std::to_string(f.SatzNr()) + "@termello");
  Line(out, "DTSTAMP", stamp_);
  Line(out, "DTSTART;VALUE=DATE", DateValue(toolkit::DateOfDayNumber(day)));
  Line(out, "DTEND;VALUE=DATE", DateValue(toolkit::DateOfDayNumber(day + 1)));
  Line(out, "SUMMARY", EscapeText(SummaryOf(f, names_)));
  if (const std::string d = DescriptionOf(p, names_); !d.empty()) Line(out, "DESCRIPTION", EscapeText(d));
  Line(out, "CATEGORIES", EscapeText(IcsTextOf(records::KindName(p.termin))));
  Line(out, "TRANSP", "TRANSPARENT");
  if (const std::uint8_t weeks = f.Zeitraum(); !p.termin && weeks > 0) {
    Line(out, "BEGIN", "VALARM");
    Line(out, "ACTION", "DISPLAY");
    Line(out, "DESCRIPTION", EscapeText("Vorbereitung beginnt"));
    Line(out, "TRIGGER", "-P" + std::to_string(weeks) + "W");
    Line(out, "END", "VALARM");
  }
  Line(out, "END", "VEVENT");
  return IcsSkip::kNone;
}

void IcsWriter::End(std::string& out) { Line(out, "END", "VCALENDAR"); }

std::string IcsEvent(const std::uint8_t* stored, const IcsCalendarInfo& info, const records::NamesTables& names) {
  std::string out;
  (void)IcsWriter(info, names).Event(out, stored);  // no event is an empty text
  return out;
}

std::string IcsCalendar(std::span<const StoredRecord> stored, const IcsCalendarInfo& info,
                        const records::NamesTables& names) {
  const IcsWriter writer(info, names);
  std::string out;
  writer.Head(out);
  for (const StoredRecord& r : stored) (void)writer.Event(out, r.data());  // a record without an event adds nothing
  IcsWriter::End(out);
  return out;
}

}  // namespace termello::analyses
