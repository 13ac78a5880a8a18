// termello-ics: writes the exams and appointments of a database as an iCalendar file (RFC 5545)
// for a phone or desktop calendar, to OUT.ics or to standard output; with the first argument
// "import" it reads such a file into a database instead (analyses/ics_import_run.hpp).
//
//   termello-ics [/N | --netz] [/O] DATABASE [OUT.ics]
//   termello-ics import [options] FILE.ics DATABASE
//
// The database is only read (analyses/ics_database.hpp); beside running planners in network mode
// the export is a station of its own under the engine's read lock. How it reads follows the
// database's dialog file, which a read-only station cannot lay out anew: /N (--netz) and /O are
// the planner's spellings and accepted, but a database its stations share is always read as a
// station, and one laid out for a single user never is. The file itself is computed by
// analyses/ics_export.hpp. A failure writes its German message to standard error and gives exit
// code 2: wrong arguments, a database that is missing or cannot be read, a file that cannot be
// written. "--help" writes the usage to standard output (exit code 0). Names typed with umlauts
// arrive in UTF-8 and are taken in the program's spelling, as the planner does.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/ics_database.hpp"
#include "analyses/ics_export.hpp"
#include "analyses/ics_import_run.hpp"
#include "analyses/ics_output.hpp"
#include "isam/engine.hpp"
#include "isam/error_numbers.hpp"
#include "isam/file_names.hpp"
#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "platform/dos_name.hpp"
#include "platform/file_system.hpp"
#include "platform/local_time.hpp"
#include "platform/system_clock.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"
#include "shell/usage.hpp"

using namespace termello;
using platform::Cp437;

namespace {

constexpr int kExitFailure = 2;

struct Arguments {
  bool help = false;
  std::string database;  // program spelling (CP437)
  std::string out;       // empty or "-": standard output
};

void Say(std::string_view cp437) { shell::WriteConsole(std::cerr, std::string(Cp437("termello-ics: ")) + std::string(cp437) + "\n"); }

std::string UsageText(const shell::Session& session) {
  return std::string(Cp437("Termello ")) + std::string(session.settings.VersionText.view()) +
         std::string(Cp437(
             " - Klausuren und Termine als iCalendar-Datei\n"
             "\n"
             "Aufruf: termello-ics [/N | --netz] DATENBANK [AUSGABE.ics]\n"
             "        termello-ics import [Optionen] DATEI.ics DATENBANK\n"
             "\n"
             "Schreibt die Klausuren und Termine der Datenbank als iCalendar-Datei\n"
             "(RFC 5545) für den Kalender eines Telefons oder Rechners; ohne AUSGABE.ics\n"
             "(oder mit -) auf die Standardausgabe. Jeder Satz wird ein ganztägiger\n"
             "Eintrag, eine Klausur mit Lernzeitraum erinnert an den Beginn der\n"
             "Vorbereitung. Ein neuer Export derselben Datenbank ersetzt beim Import\n"
             "die Einträge des vorigen.\n"
             "\n"
             "  /N, --netz   Netz-Betrieb: liest neben laufenden Termello-Stationen\n"
             "               als eigene Station mit Lesesperre\n"
             "  /O           ohne Netz\n"
             "  --help       diese Hilfe\n"
             "\n"
             "Ob als Station gelesen wird, richtet sich nach der Dialogdatei der\n"
             "Datenbank: eine im Netz-Betrieb (/N) benutzte Datenbank wird immer als\n"
             "Station gelesen, eine ohne Netz benutzte immer ohne. Hat ein Termello\n"
             "ohne Netz sie gerade offen, werden die Sätze aus der Datendatei gelesen.\n"
             "\n"
             "Die Datenbank wird nur gelesen. Die Namen der Fächer und Lehrer kommen aus\n"
             "Termello.loc neben der Datenbank oder im aktuellen Verzeichnis, sonst gelten\n"
             "die eingebauten Namen.\n"
             "\n"
             "Exit-Code: 0 geschrieben; 2 falsche Argumente, Datenbank fehlt oder ist\n"
             "nicht lesbar, Ausgabe nicht schreibbar.\n"
             "\n"
             "Der Import (termello-ics import --help) liest eine iCalendar-Datei, etwa\n"
             "den Kalender der Schule, in eine Datenbank.\n"));
}

bool Is(std::string_view arg, std::string_view option) {
  if (arg.size() != option.size()) return false;
  for (std::size_t i = 0; i < arg.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(arg[i])) != std::toupper(static_cast<unsigned char>(option[i])))
      return false;
  return true;
}

// The arguments; nothing after a message when they are wrong. /N and /O are the planner's
// spellings (a longer word beginning with "/" is a path); "-" alone means standard output.
std::optional<Arguments> Parse(const std::vector<std::string>& args) {
  Arguments a;
  std::vector<std::string> names;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h" || arg == "/?") a.help = true;
    else if (Is(arg, "/N") || arg == "--netz" || Is(arg, "/O")) continue;  // see the file comment
    else if (arg.size() > 1 && arg[0] == '-') {
      Say(std::string(Cp437("unbekannte Option: ")) + arg);
      return std::nullopt;
    } else names.push_back(arg);
  }
  if (a.help) return a;
  if (names.empty() || names.size() > 2 || names[0].empty()) {
    Say(names.empty() ? std::string_view(Cp437("keine Datenbank angegeben")) : std::string_view(Cp437("zu viele Argumente")));
    return std::nullopt;
  }
  a.database = names[0];
  if (names.size() == 2) a.out = names[1];
  return a;
}

// The data file's base name as the disk spells it: the calendar's name and the UIDs' prefix.
std::string BaseName(std::string_view dataFile) {
  const std::string host = platform::ProgramSpelling(platform::Files().Resolve(dataFile));
  const std::size_t slash = host.rfind('/');
  std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

std::string FailureText(const analyses::IcsRead& r, const Arguments& a) {
  const std::string n = r.number == 0 ? std::string() : " (Fehler " + std::to_string(r.number) + ")";
  switch (r.failure) {
    case analyses::IcsReadFailure::kEngine:
      return std::string(Cp437("die Datenbank-Maschine startet nicht")) + n;
    case analyses::IcsReadFailure::kLocked:
      return std::string(Cp437("die Datenbank ist von einer anderen Station gesperrt: ")) + a.database + n +
             std::string(Cp437(", bitte später noch einmal versuchen"));
    case analyses::IcsReadFailure::kJournal:
      return std::string(Cp437("die Datenbank kann nicht gelesen werden: ")) + a.database + n +
             std::string(Cp437("; eine unterbrochene Änderung ist offen, bitte die Datenbank einmal mit "
                               "Termello öffnen"));
    case analyses::IcsReadFailure::kRead:
      return std::string(Cp437("die Datenbank kann nicht gelesen werden: ")) + a.database + n;
    case analyses::IcsReadFailure::kOpen:
    case analyses::IcsReadFailure::kNone:
      break;
  }
  std::string text = std::string(Cp437("die Datenbank kann nicht geöffnet werden: ")) + a.database + n;
  if (r.number == isam::DisplayedNumber(isam::oerr::kIndexDefectiveReadOnly))
    text += std::string(Cp437("; ihr Index muss neu aufgebaut werden, bitte die Datenbank einmal mit Termello öffnen"));
  return text;
}

// The output of the export: a file is replaced whole (half a calendar would import as the whole
// one, and a calendar that cannot be written must not take the one exported before with it),
// streamed into its temporary file while the records are read.
std::unique_ptr<analyses::IcsOutput> OutputFor(const std::string& out) {
  if (out.empty() || out == "-") return std::make_unique<analyses::IcsOutput>(std::cout);
  return std::make_unique<analyses::IcsOutput>(platform::Files(), out);
}

int Import(const std::vector<std::string>& args, platform::Clock& clock) {
  analyses::IcsImportIo io;
  io.out = [](std::string_view line) { shell::WriteConsole(std::cout, std::string(line) + "\n"); };
  io.err = [](std::string_view message) { Say(message); };
  io.in = &std::cin;
  const int code = analyses::RunIcsImport(args, io, clock);
  std::cout.flush();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // The clock of the export's stamp, of the import's school year and of every wait for a journal.
  platform::SystemClock clock;
  shell::Session session;
  session.records.clock = &clock;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::ProgramSpelling(argv[i]));
  if (!args.empty() && args[0] == "import") return Import({args.begin() + 1, args.end()}, clock);
  const std::optional<Arguments> parsed = Parse(args);
  if (!parsed) {
    shell::WriteConsole(std::cerr, Cp437("Aufruf: termello-ics [/N | --netz] DATENBANK [AUSGABE.ics]  (--help)\n"));
    return kExitFailure;
  }
  const Arguments& a = *parsed;
  if (a.help) {
    shell::WriteConsole(std::cout, UsageText(session));
    return 0;
  }

  const std::string dataFile = isam::NamesOf(a.database).data;
  if (!platform::Files().Exists(dataFile)) {
    Say(std::string(Cp437("Datenbank nicht gefunden: ")) + a.database);
    return kExitFailure;
  }
  const analyses::IcsNamesSource names = analyses::IcsNames(a.database);
  isam::Engine engine(platform::Files());
  analyses::IcsCalendarInfo info;
  info.databaseName = BaseName(dataFile);
  info.version = std::string(session.settings.VersionText.view());
  info.stampUtc = platform::LocalToUtc(clock.Now());
  const analyses::IcsWriter writer(info, names.names);

  // Each event goes out as its record is read; none of them is kept.
  const std::unique_ptr<analyses::IcsOutput> output = OutputFor(a.out);
  writer.Head(output->Buffer());
  std::size_t undated = 0;
  const analyses::IcsRead read = analyses::ReadDatabaseForIcs(engine, a.database, clock, [&](const analyses::StoredRecord& r) {
    if (writer.Event(output->Buffer(), r.data()) == analyses::IcsSkip::kNoDate) ++undated;
    return output->Put();
  });
  if (read.failure != analyses::IcsReadFailure::kNone) {
    Say(FailureText(read, a));
    return kExitFailure;
  }
  analyses::IcsWriter::End(output->Buffer());
  if (read.stopped || !output->Finish()) {
    Say(std::string(Cp437("die Ausgabe kann nicht geschrieben werden: ")) + a.out);
    return kExitFailure;
  }
  if (read.fromDataFile)
    Say(std::string(Cp437("der Index ist nicht auf dem Stand (die Datenbank ist in Termello geöffnet oder wurde "
                          "nicht richtig geschlossen); die Sätze wurden aus der Datendatei gelesen")));
  if (undated > 0)
    Say(std::to_string(undated) + (undated == 1 ? std::string(Cp437(" Satz ohne gültiges Datum übergangen"))
                                                : std::string(Cp437(" Sätze ohne gültiges Datum übergangen"))));
  return 0;
}
