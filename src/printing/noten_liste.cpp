// The printed record list (see noten_liste.hpp).
#include "printing/noten_liste.hpp"

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "printing/printer_control.hpp"
#include "records/build_key.hpp"
#include "records/names_tables.hpp"
#include "records/real6.hpp"
#include "records/record_entry_names.hpp"
#include "records/termin_satz.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::printing {

namespace {

// Prints the records between two typed bounds as a table, driven by the scan chain.
// NotenListeDrucken gets the printer ready, asks for bounds and layout, queues one request and
// hands the chain a NotenListe, whose Print turns the start, record and end events into channel
// lines. Write failures are not tested line by line: the channel remembers them and Print reports
// them at the end of an event, which stops the scan. Once PreparePrinter has left a job open, each
// way out of the command has to end it.
constexpr std::size_t kWidth = 93;
constexpr char kDoubleLine = static_cast<char>(205);
constexpr char kSingleLine = static_cast<char>(196);
constexpr std::string_view kPastMark = "\xFB";  // √

// The byte at the offset holds the length and the text follows it. The length is capped at max, so
// a length byte larger than the field does not pull in the bytes behind it.
std::string StoredString(const std::uint8_t* w, std::size_t off, std::size_t max) {
  const std::size_t len = std::min<std::size_t>(w[off], max);
  return std::string(reinterpret_cast<const char*>(w + off + 1), len);
}

std::string TodayText(const PrintEnvironment& env) {
  const platform::DateTime now = env.Clock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.day, now.month, now.year);
  return text;
}

std::int32_t TodayDay(const PrintEnvironment& env) {
  const platform::DateTime now = env.Clock().Now();
  return toolkit::DayNumber(toolkit::Date{now.day, now.month, now.year});
}

// The bound typed into a box (Enter on an empty box: no bound); none when the box was cancelled.
std::optional<std::string> Bound(PrintEnvironment& env, std::string_view title, int topic) {
  std::string b = env.AskText(title, " Bereich ", "> ", topic);
  if (b == "\\") return std::nullopt;
  if (b.size() > kBoundMax) b.resize(kBoundMax);
  return b;
}

}  // namespace

std::string_view SortName(int key) {
  switch (key) {
    case records::kDatumKey: return "Datum + Satz-Nr.";
    case records::kFachKey: return "Fach-Bezeichnung";
    case records::kNoteKey: return "Note";
    default: return {};
  }
}

void NotenListe::AbortLine() {
  std::string text(kAbortLineText);
  text.resize(60, ' ');
  env_.AbortLine(text);
}

bool NotenListe::AbortCheck() {
  if (!env_.KeyWaiting()) return false;
  if (env_.AskYesNo("Liste abbrechen ", false, 30) != toolkit::Answer::kNein) return true;
  AbortLine();
  return false;
}

void NotenListe::ColumnHeading() {
  using records::PadColumn;
  env_.channel.Line(PadColumn(20, "Fach-Bezeichnung") + PadColumn(12, "Datum") + PadColumn(6, "Note") +
                    PadColumn(20, "Lehrer") + PadColumn(20, "Themen") + PadColumn(10, "Test-Typ") +
                    PadColumn(5, "Akt. "));
  env_.channel.Line(std::string(kWidth, kSingleLine));
  pageLines_ += 4;
}

void NotenListe::RecordLine(const std::uint8_t* stored) {
  using records::PadColumn;
  namespace wo = records::wo;
  const std::uint8_t* w = stored + 4;
  const std::string datum = StoredString(w, wo::kDatum, records::kDatumMax);
  // An appointment has neither grade nor test type, as in the browser.
  const bool termin = records::IsStoredTermin(stored);
  char note[32] = "";
  if (!termin) {
    records::Real6 r;
    std::memcpy(r.data(), w + wo::kNote, r.size());
    std::snprintf(note, sizeof note, "%4.2Lf", records::FromReal6(r));
  }
  // A date that cannot be read counts as long past, as in the browser.
  const std::int32_t day = toolkit::DateTextToDayNumber(datum).value_or(-1);
  env_.channel.Line(PadColumn(20, records::FachName(names_, w[wo::kFach])) + PadColumn(12, datum) + PadColumn(6, note) +
                    PadColumn(20, records::LehrerName(names_, w[wo::kLehrer])) +
                    PadColumn(20, StoredString(w, wo::kThemen, records::kTextMax)) +
                    PadColumn(10, termin ? std::string_view() : records::TestTypName(w[wo::kTestTyp])) +
                    PadColumn(5, day < today_ ? kPastMark : std::string_view("#")));
}

int NotenListe::Print(PrintEvent event, const ScanRequest& request) {
  PrinterChannel& ch = env_.channel;
  switch (event) {
    case PrintEvent::kStart:
      AbortLine();
      ch.Line(std::string(kWidth, kDoubleLine));
      ch.Line("Termello!          Noten-Liste sortiert nach " + std::string(SortName(request.key)) +
              "            Vom: " + todayText_);
      ch.Line(std::string(kWidth, kDoubleLine));
      pageLines_ += 3;
      ColumnHeading();
      break;
    case PrintEvent::kRecord:
      RecordLine(request.fileblock->Record());
      // The first page starts with 3 + 4 = 7 counted lines and so takes 57 records before the
      // count reaches 64; a later page starts at 4 and takes 60.
      if (++pageLines_ == kPageLines) {
        // The reset must come before ColumnHeading, which adds its own lines to the count of the
        // new page.
        pageLines_ = 0;
        ch.FormFeed();
        ColumnHeading();
      }
      break;
    case PrintEvent::kEnd: ch.FormFeed(); break;
  }
  // One test per event is enough, because after a failed write the channel sends nothing more. Any
  // answer but 0 ends the walk, and the kEnd event is then left out.
  return ch.Failed() ? kScanPrinterError : 0;
}

void NotenListeDrucken(PrintEnvironment& env, isam::Fileblock& fb, const records::NamesTables& names, int key) {
  if (PreparePrinter(env)) return;
  if (env.AskYesNo("^ Ausgabe auf dem Drucker ?", true, 31) != toolkit::Answer::kJa) {
    (void)env.channel.End();  // nothing was printed but the test bytes: nothing to report
    return;
  }
  NotenListe liste(env, names, TodayDay(env), TodayText(env));
  ScanRequest request;
  request.fileblock = &fb;
  request.key = key;
  // Esc in a bound box leaves the list: nothing is printed, no job is made.
  const std::optional<std::string> lower = Bound(env, " Von ... ", 45);
  const std::optional<std::string> upper = lower ? Bound(env, " Bis ... ", 46) : std::nullopt;
  if (!upper) {
    (void)env.channel.End();  // only queued bytes: there is no job to report on
    return;
  }
  request.lower = *lower;
  request.upper = *upper;
  request.print = true;
  // The box gives capitals; names are stored as typed in the names settings.
  request.caseless = key == records::kFachKey;
  if (AskPrintLayout(env)) return;
  ScanChain chain;
  if (!chain.Add(request)) {
    env.ShowHint("Speicherplatz reicht nicht aus !");
    (void)env.channel.End();  // the hint has been given
    return;
  }
  const int result = chain.Run(liste);
  chain.Release();
  switch (result) {
    case kScanDone:
    case kScanLockConflict: (void)FinishPrintout(env); break;  // shows its own hint
    case kScanEmpty:
      (void)env.channel.End();  // only queued bytes: no job reached the target
      env.ShowHint("^ Keine Daten vorhanden !");
      break;
    case kScanPrinterError:
      (void)env.channel.End();  // the job is already broken; its end tells what the target reported
      env.ShowHint(PrinterHint(kPrinterErrorHint, env));
      break;
    case kScanAborted: (void)FinishPrintout(env); break;
    default:
      (void)env.channel.End();  // the program is asked to end: what the target said no longer matters
      env.ShowHint("^ Schwerer Fehler !   Programmabbruch");
      env.AskForEnd(0);
  }
}

}  // namespace termello::printing
