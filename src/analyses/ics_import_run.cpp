// The import's command line and run (see ics_import_run.hpp).
#include "analyses/ics_import_run.hpp"

#include <cctype>
#include <iterator>
#include <memory>

#include "analyses/ics_database.hpp"
#include "analyses/ics_import_events.hpp"
#include "analyses/ics_import_record.hpp"
#include "analyses/ics_import_store.hpp"
#include "isam/engine.hpp"
#include "platform/files_in_use.hpp"
#include "analyses/ics_import_subjects.hpp"
#include "isam/file_names.hpp"
#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "records/names_tables.hpp"
#include "records/record_entry_names.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {

namespace {

using platform::Cp437;

constexpr int kSchoolYearMonth = 8;  // a school year begins on 1 August

struct Options {
  IcsStoreOptions store;
  // Empty means the option was not given. RangeOf needs that difference, because a given bound
  // also limits single events.
  std::optional<std::int32_t> from, to;
  std::string fach;     // --fach, CP437
  std::string faecher;  // --faecher file
  int weeks = 1;
  bool help = false;
  std::string file;
  std::string database;
};

// Makes a std::string of a CP437 text so that messages can be joined with +.
std::string S(std::string_view cp437) { return std::string(cp437); }

// Ignores case for ASCII letters. The casts are required because toupper is undefined for negative
// values other than EOF.
bool IsNoCase(std::string_view arg, std::string_view option) {
  if (arg.size() != option.size()) return false;
  for (std::size_t i = 0; i < arg.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(arg[i])) != std::toupper(static_cast<unsigned char>(option[i])))
      return false;
  return true;
}

// Tries the toolkit's default date form first, then the ISO form, which is recognised by its
// shape: ten characters with hyphens at positions 4 and 7, as in 2025-09-15.
std::optional<std::int32_t> DateArgument(std::string_view text) {
  if (auto day = toolkit::DateTextToDayNumber(text)) return day;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') return toolkit::DateTextToDayNumber(text, "yyyy-mm-dd");
  return std::nullopt;
}

// The options that take a value, as "--von DATUM" or "--von=DATUM".
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name, std::string& value) {
  const std::string& arg = args[i];
  if (arg == name) {
    // An option at the end of the line without its value is not taken here, so Parse falls through
    // to its message about an unknown or incomplete option.
    if (i + 1 >= args.size()) return false;
    // Moves the caller's index onto the value, so that the loop in Parse does not read it again as
    // a file name.
    value = args[++i];
    return true;
  }
  // The "=" must follow the name directly, so a longer option that merely begins the same is not
  // taken.
  if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

// Works from left to right, and a later option overwrites an earlier one. Each error is reported
// through io.err before nothing is returned, so the caller needs no message of its own.
std::optional<Options> Parse(const std::vector<std::string>& args, const IcsImportIo& io) {
  Options o;
  std::vector<std::string> names;
  auto bad = [&io](std::string_view text) -> std::optional<Options> {
    io.err(text);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (arg == "--help" || arg == "-h" || arg == "/?") o.help = true;
    else if (IsNoCase(arg, "/N") || arg == "--netz") o.store.network = true;
    else if (IsNoCase(arg, "/O")) o.store.network = false;
    else if (arg == "--savemodus") o.store.saveModus = true;
    else if (arg == "--dry-run") o.store.dryRun = true;
    else if (TakeValue(args, i, "--von", value) || TakeValue(args, i, "--bis", value)) {
      const auto day = DateArgument(value);
      // arg was bound before TakeValue moved i, so it still refers to the option and not to its
      // value. Comparing five characters covers both "--von" and "--von=...".
      const bool von = arg.compare(0, 5, "--von") == 0;
      if (!day) return bad(S(Cp437("ungültiges Datum für ")) + (von ? "--von" : "--bis") + ": " + value);
      (von ? o.from : o.to) = *day;
    } else if (TakeValue(args, i, "--fach", value)) o.fach = value;
    else if (TakeValue(args, i, "--faecher", value) || TakeValue(args, i, Cp437("--fächer"), value)) o.faecher = value;
    else if (TakeValue(args, i, "--wochen", value)) {
      // Exactly one digit is accepted, so "0", "10" and an empty value are refused and weeks stays
      // within 1 to 9.
      if (value.size() != 1 || value[0] < '1' || value[0] > '9') return bad(S(Cp437("--wochen braucht eine Zahl von 1 bis 9")));
      o.weeks = value[0] - '0';
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short to land here and becomes a file name, which Import reads as
      // standard input. Arguments beginning with "/" that match no option also count as names,
      // since paths can begin that way.
      return bad(S(Cp437("unbekannte oder unvollständige Option: ")) + arg);
    } else names.push_back(arg);
  }
  // Help needs no file names, so it leaves before they are checked. A wrong option anywhere on the
  // line has already ended the parse by then.
  if (o.help) return o;
  if (names.size() != 2 || names[0].empty() || names[1].empty())
    return bad(names.size() > 2 ? S(Cp437("zu viele Argumente"))
                                : S(Cp437("iCalendar-Datei und Datenbank angeben")));
  // Equal dates are allowed and give a range of one day.
  if (o.from && o.to && *o.from > *o.to) return bad(S(Cp437("--von liegt nach --bis")));
  o.file = names[0];
  o.database = names[1];
  return o;
}

// Returns the whole content or nothing: a read error discards what was already collected. An empty
// file is no error and gives an empty string.
std::optional<std::string> ReadWhole(std::string_view name) {
  auto opened = platform::Files().Open(name, platform::OpenMode::kRead);
  if (!opened.ok()) return std::nullopt;
  std::string bytes;
  std::uint64_t at = 0;
  char chunk[1 << 16];
  for (;;) {
    const auto got = opened.value->ReadAt(at, chunk, sizeof chunk);
    if (!got.ok()) {
      (void)opened.value->Close();  // read only: nothing to lose
      return std::nullopt;
    }
    // Only a read of zero bytes marks the end; a chunk that is merely shorter than the buffer does
    // not stop the loop.
    if (got.value == 0) break;
    bytes.append(chunk, got.value);
    at += got.value;
  }
  (void)opened.value->Close();  // read only: nothing to lose
  return bytes;
}

IcsDayRange RangeOf(const Options& o, platform::Clock& clock) {
  const platform::DateTime now = clock.Now();
  // Before August the running school year began in the previous calendar year. In March 2025 first
  // is 2024 and the range is 1.8.2024 to 31.7.2025; in August 2025 first is 2025.
  const int first = now.month >= kSchoolYearMonth ? now.year : now.year - 1;
  IcsDayRange r;
  r.from = o.from.value_or(toolkit::DayNumber({1, kSchoolYearMonth, first}));
  // The fixed 31 fits because the month before August is July; another kSchoolYearMonth would need
  // its own last day.
  r.to = o.to.value_or(toolkit::DayNumber({31, kSchoolYearMonth - 1, first + 1}));
  // One given bound is enough to limit single events too; the other bound then still comes from
  // the school year.
  r.singleEventsToo = o.from.has_value() || o.to.has_value();
  return r;
}

std::string OpenFailureText(IcsOpenFailure f, const Options& o, isam::ErrorNumber number) {
  // Number 0 means there is no error number to show, so the bracket is left out.
  const std::string n = number == 0 ? std::string() : " (Fehler " + std::to_string(number) + ")";
  switch (f) {
    case IcsOpenFailure::kEngine: return S(Cp437("die Datenbank-Maschine startet nicht")) + n;
    case IcsOpenFailure::kLocked:
      return S(Cp437("die Datenbank ist von einer anderen Station gesperrt: ")) + o.database + n +
             S(Cp437(", bitte später noch einmal versuchen"));
    case IcsOpenFailure::kOpen:
    case IcsOpenFailure::kNone: break;
  }
  return S(Cp437("die Datenbank kann nicht benutzt werden: ")) + o.database + n +
         S(Cp437("; bitte die Datenbank einmal mit Termello öffnen (ohne Netz darf sie dabei in keinem "
                 "Termello offen sein)"));
}

// Describes the finished record and not the event, so a dry run shows the topic as it was cut and
// the weeks as they were limited. The index into names.fach fits because the subject was looked up
// in the same tables.
std::string RecordLine(const records::TerminSatz& r, const records::NamesTables& names) {
  std::string line = r.Datum() + " " + std::string(records::KindName(r.IstTermin())) + " " + names.fach[r.Fach()].str();
  if (!r.Themen().empty()) line += ": " + r.Themen();
  if (!r.IstTermin()) line += " (" + std::string(records::TestTypName(r.TestTyp())) + ")";
  line += ", " + std::to_string(r.Zeitraum()) + S(Cp437(" Woche(n)"));
  return line;
}

// read also includes the events without a readable date. Those and the events that could not be
// stored have no counter of their own here, so the other three numbers can add up to less than
// read.
struct Counts {
  std::size_t read = 0, stored = 0, present = 0, withoutSubject = 0;
  bool failed = false;
};

std::string Summary(const Counts& c, bool dryRun) {
  std::string s = std::to_string(c.read) + " Termine gelesen, " + std::to_string(c.stored) + " neu gespeichert, " +
                  std::to_string(c.present) + " schon vorhanden, " + std::to_string(c.withoutSubject) + " ohne Fach";
  if (dryRun) s += S(Cp437(" (Probelauf: nichts gespeichert)"));
  return s;
}

// The subject rules of the command line; nothing after a message when they are wrong.
std::optional<IcsSubjectTable> UserTable(const Options& o, const records::NamesTables& names, const IcsImportIo& io) {
  // Without a file the table is empty but present, so the rules can always point to one.
  if (o.faecher.empty()) return IcsSubjectTable{};
  const std::optional<std::string> bytes = ReadWhole(o.faecher);
  if (!bytes) {
    io.err(S(Cp437("die Fächer-Datei kann nicht gelesen werden: ")) + o.faecher);
    return std::nullopt;
  }
  const IcsSubjectTableRead read = ParseSubjectTable(platform::Utf8ToCp437(*bytes));
  // badLine is 0 when every line could be read; otherwise it is the line number shown to the user.
  if (read.badLine != 0) {
    io.err(o.faecher + S(Cp437(", Zeile ")) + std::to_string(read.badLine) + S(Cp437(": erwartet \"Kurzform = Fach\"")));
    return std::nullopt;
  }
  for (const auto& [shortForm, subject] : read.table.entries) {
    // Every subject of the table is checked against the database's names before any event is
    // handled, so a misspelt entry stops the import instead of showing up event by event.
    if (SubjectByName(subject, names) == 0) {
      io.err(o.faecher + S(Cp437(": kein Fach der Datenbank heißt ")) + subject);
      return std::nullopt;
    }
  }
  return read.table;
}

// Reads and checks everything that can be refused first: calendar, database name, short forms,
// fallback subject. Only then does the engine start and the store open, so wrong input ends the
// run before a record is written. After that each event goes through RecordOfEvent and
// store.Store.
int Import(const Options& o, const IcsImportIo& io, platform::Clock& clock) {
  std::optional<std::string> bytes;
  if (o.file == "-") {
    // Without an input stream bytes stays empty and the message below reports it like an
    // unreadable file.
    if (io.in != nullptr) bytes = std::string(std::istreambuf_iterator<char>(*io.in), std::istreambuf_iterator<char>());
  } else {
    bytes = ReadWhole(o.file);
  }
  if (!bytes) {
    io.err(S(Cp437("die Datei kann nicht gelesen werden: ")) + o.file);
    return kImportBadInput;
  }
  const IcsEvents events = ReadIcsEvents(*bytes, RangeOf(o, clock));
  // A valid calendar without events passes this test and ends in a summary of zeros.
  if (!events.calendar) {
    io.err(S(Cp437("keine iCalendar-Datei: ")) + o.file);
    return kImportBadInput;
  }
  if (!platform::Files().Exists(isam::NamesOf(o.database).data)) {
    io.err(S(Cp437("Datenbank nicht gefunden: ")) + o.database);
    return kImportFailed;
  }
  const IcsNamesSource names = IcsNames(o.database);
  const std::optional<IcsSubjectTable> user = UserTable(o, names.names, io);
  if (!user) return kImportBadInput;
  // rules holds pointers to names and user, so both must stay alive and unchanged until the last
  // event is done.
  IcsRecordRules rules{&names.names, &*user, 0, o.weeks};
  // The lookup sets the fallback within the condition. SubjectByName gives 0 for an unknown name,
  // and 0 also means no fallback, so the test for an empty --fach has to come first.
  if (!o.fach.empty() && (rules.fallbackSubject = SubjectByName(o.fach, names.names)) == 0) {
    io.err(S(Cp437("--fach: kein Fach der Datenbank heißt ")) + o.fach);
    return kImportBadInput;
  }

  // The import's own engine: one more station, or the single user, on the database's files.
  isam::Engine engine(platform::FilesInUse());
  // The subject key is built from the names the planner works with.
  IcsImportStore store(engine, o.database, names.names, o.store);
  // The store is declared after the engine it was given and is therefore destroyed before it; that
  // order has to stay.
  if (const IcsOpenFailure f = store.Open(); f != IcsOpenFailure::kNone) {
    io.err(OpenFailureText(f, o, store.LastNumber()));
    return kImportFailed;
  }
  Counts c;
  c.read = events.events.size() + static_cast<std::size_t>(events.withoutDate);
  // A failed event does not end the loop: the remaining ones are still tried, and the failure is
  // remembered in c.failed for the exit code.
  for (const IcsImportEvent& e : events.events) {
    const std::optional<records::TerminSatz> r = RecordOfEvent(e, rules);
    if (!r) {
      // Counted and named in a message, but not treated as a failure: it does not set c.failed.
      ++c.withoutSubject;
      io.err(S(Cp437("ohne Fach, nicht gespeichert: ")) + EventLabel(e));
      continue;
    }
    switch (store.Store(*r)) {
      case IcsStored::kNew:
        ++c.stored;
        // Only a dry run lists the new records one by one; a real run just counts them.
        if (o.store.dryRun) io.out(S(Cp437("neu: ")) + RecordLine(*r, names.names));
        break;
      case IcsStored::kPresent: ++c.present; break;
      case IcsStored::kFull:
        // Even with a full database the loop goes on, as later events may already be present and
        // are counted as such.
        c.failed = true;
        io.err(S(Cp437("nicht gespeichert, die Datenbank ist voll (Satz-Nr. 9999): ")) + EventLabel(e));
        break;
      case IcsStored::kFailed:
        c.failed = true;
        io.err(S(Cp437("nicht gespeichert: ")) + EventLabel(e) + " (Fehler " + std::to_string(store.LastNumber()) + ")");
        break;
    }
  }
  if (events.withoutDate > 0)
    io.err(std::to_string(events.withoutDate) + S(Cp437(" Termin(e) ohne lesbares Datum (DTSTART) übergangen")));
  // The summary comes last and is printed even when some events failed.
  io.out(Summary(c, o.store.dryRun));
  return c.failed ? kImportFailed : kImportOk;
}

}  // namespace

std::string IcsImportUsage() {
  return S(Cp437(
      "Aufruf: termello-ics import [Optionen] DATEI.ics DATENBANK\n"
      "\n"
      "Liest die Termine einer iCalendar-Datei (RFC 5545; - für die Standardeingabe),\n"
      "z.B. den Kalender der Schule (curl -o plan.ics URL), und speichert jeden als\n"
      "Satz der Datenbank. Das Fach kommt aus CATEGORIES oder einem Wort von SUMMARY\n"
      "(der Name eines Fachs, sein Anfang, eine übliche Kurzform wie D, M, E, Bio,\n"
      "Ph oder die eigene Tabelle); eine Klausur ist, was Klausur, Klassenarbeit,\n"
      "Schulaufgabe, Test, Kurztest, Prüfung, Stegreifaufgabe, Ex oder Exam heißt,\n"
      "alles andere ein Termin. Ein schon vorhandener Satz (Datum, Fach, Art und\n"
      "Themen gleich) wird nicht noch einmal gespeichert.\n"
      "\n"
      "  /N, --netz        Netz-Betrieb neben laufenden Termello-Stationen\n"
      "  --savemodus       jeder Satz eine gesicherte Änderung (SaveModus)\n"
      "  --von DATUM       nur Termine ab DATUM (TT.MM.JJJJ)\n"
      "  --bis DATUM       nur Termine bis DATUM; ohne --von/--bis werden Serien im\n"
      "                    laufenden Schuljahr (1.8. bis 31.7.) aufgelöst\n"
      "  --fach NAME       Termine ohne erkanntes Fach unter diesem Fach speichern\n"
      "  --faecher DATEI   eigene Kurzformen, Zeilen \"Kurzform = Fach\"\n"
      "  --wochen N        Lernzeitraum in Wochen ohne Erinnerung (1 bis 9, sonst 1)\n"
      "  --dry-run         nur zeigen, was gespeichert würde\n"
      "\n"
      "Ausgabe: \"N Termine gelesen, N neu gespeichert, N schon vorhanden, N ohne Fach\".\n"
      "Exit-Code: 0 alles gespeichert; 1 ein Termin nicht gespeichert oder die\n"
      "Datenbank nicht benutzbar; 2 falsche Argumente oder keine iCalendar-Datei.\n"));
}

// Parse has already reported what is wrong, so an empty result only needs the exit code.
int RunIcsImport(const std::vector<std::string>& args, const IcsImportIo& io, platform::Clock& clock) {
  const std::optional<Options> o = Parse(args, io);
  if (!o) return kImportBadInput;
  if (o->help) {
    std::string text = IcsImportUsage();
    std::size_t pos = 0;
    // Hands out one line at a time without its line break; empty lines are passed on as empty
    // texts. Because the text ends with a line break, the strict < avoids one more empty line at
    // the end.
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      // The view points into the local text and is valid only during this call.
      io.out(std::string_view(text).substr(pos, end - pos));
      pos = end + 1;
    }
    return kImportOk;
  }
  return Import(*o, io, clock);
}

}  // namespace termello::analyses
