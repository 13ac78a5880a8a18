// `termello-ics import`: the command line of the import, and its run from the file to the summary.
//
//   termello-ics import [/N | --netz] [--savemodus] [--von DATUM] [--bis DATUM] [--fach NAME]
//                       [--faecher DATEI] [--wochen N] [--dry-run] DATEI.ics DATENBANK
//
// DATEI.ics "-" is standard input. Without --von/--bis the series (RRULE, RDATE) are expanded
// over the school year around today (1 August to 31 July) and single events are all taken; with
// either the range holds for every event. Dates are dd.mm.yyyy or yyyy-mm-dd.
//
// Output: with --dry-run one line per record that would be stored; a line per event without
// subject and per record that could not be stored on standard error; the summary
// "N Termine gelesen, N neu gespeichert, N schon vorhanden, N ohne Fach" on standard output.
// Exit code: 0 all went well; 1 an event could not be stored or the database cannot be used;
// 2 bad arguments, a file that cannot be read or is not iCalendar.
// All texts handed to the sinks are CP437 (the caller writes them to the terminal as UTF-8).
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"

namespace termello::analyses {

inline constexpr int kImportOk = 0;
inline constexpr int kImportFailed = 1;
inline constexpr int kImportBadInput = 2;

struct IcsImportIo {
  std::function<void(std::string_view)> out;  // one line, without its line end
  std::function<void(std::string_view)> err;  // one message, without "termello-ics: " and line end
  std::istream* in = nullptr;                 // for the file "-"
};

// `args` are the arguments after "import", in the program's spelling (CP437). Today, for the
// school year of the series, is the date of `clock`.
int RunIcsImport(const std::vector<std::string>& args, const IcsImportIo& io, platform::Clock& clock);

// The usage text of the import (CP437), for --help.
std::string IcsImportUsage();

}  // namespace termello::analyses
