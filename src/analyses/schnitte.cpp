// The averages (see schnitte.hpp).
#include "analyses/schnitte.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyses/record_walk.hpp"
#include "platform/clock.hpp"
#include "printing/printer_control.hpp"
#include "records/real6.hpp"

namespace termello::analyses {

namespace {

// round(x × 100) / 100 with the floating-point unit's rounding (halves to even), stored.
long double Hundredths(long double x) {
  // The halfway case goes to the even hundredth under the default rounding mode: 2.125 gives
  // 212.5, then 212, so 2.12, while 2.375 gives 237.5, then 238, so 2.38.
  return records::RoundToReal6(std::nearbyintl(x * 100.0L) / 100.0L);
}

std::string Fixed(int width, long double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%*.2Lf", width, v);
  return text;
}

// The name is padded or cut to kNameMax, so that the "=" signs stand in one column for every
// subject.
std::string SubjectLine(int indent, const records::NamesTables& names, std::size_t f, long double schnitt) {
  std::string name = names.fach[f].str();
  name.resize(records::kNameMax, ' ');
  return std::string(static_cast<std::size_t>(indent), ' ') + name + "= " + Fixed(5, schnitt);
}

}  // namespace

// During the walk `schnitt` holds the sum of grade times weight, and becomes the average only in
// the loop after it. Grade 2 with weight 2 and grade 3 with weight 1 add up to 7 over 3, stored as
// 2.33.
SchnittTabelle SammleSchnitte(isam::Fileblock& fb, std::uint8_t jahr, const records::NamesTables& names) {
  SchnittTabelle t;
  std::array<std::uint16_t, records::kNameCount> gewichte{};
  const WalkEnd end = RecordWalk(fb, [&](isam::Fileblock& f) {
    const std::uint8_t* stored = f.Record();
    // The field offsets count from the fifth byte, while IsStoredTermin takes the record from its
    // very start.
    const std::uint8_t* w = stored + 4;
    const std::uint8_t fach = w[records::wo::kFach];
    // Answering true only skips this record; false would end the walk.
    if (w[records::wo::kJahrNr] != jahr || records::IsStoredTermin(stored)) return true;
    // The range test must come first, because `fach` is a raw byte from the record and indexes the
    // tables below.
    if (fach < 1 || fach >= records::kNameCount || names.farben[fach] == 0) return true;
    records::Real6 r;
    std::memcpy(r.data(), w + records::wo::kNote, r.size());
    const long double note = records::FromReal6(r);
    // A zero grade means none was given; its weight must stay out of the divisor too.
    if (note == 0) return true;
    const std::uint8_t gewicht = w[records::wo::kGewichtung];
    // Rounding after each addition, not once at the end, keeps the sum equal to one held in 6-byte
    // reals.
    t.schnitt[fach] = records::RoundToReal6(t.schnitt[fach] + note * gewicht);
    gewichte[fach] = static_cast<std::uint16_t>(gewichte[fach] + gewicht);
    return true;
  });
  t.walkFailed = end == WalkEnd::kReadFailed;
  for (std::size_t f = 1; f < records::kNameCount; ++f) {
    // Keeps the division below from a zero divisor and resets any leftover sum, since later loops
    // take every nonzero value for an average.
    if (t.schnitt[f] == 0 || gewichte[f] == 0) {
      t.schnitt[f] = 0;
      continue;
    }
    t.schnitt[f] = Hundredths(t.schnitt[f] / gewichte[f]);
    t.noten = true;
  }
  return t;
}

// Each subject counts once, however many grades or weights it has: averages 2.00 and 3.50 give
// 2.75.
long double Gesamtschnitt(const SchnittTabelle& t) {
  long double summe = 0;
  int anzahl = 0;
  for (std::size_t f = 1; f < records::kNameCount; ++f) {
    if (t.schnitt[f] == 0) continue;
    summe = records::RoundToReal6(summe + t.schnitt[f]);
    ++anzahl;
  }
  return anzahl == 0 ? 0 : Hundredths(summe / anzahl);
}

std::vector<std::string> SchnittZeilen(const SchnittTabelle& t, const records::NamesTables& names) {
  std::vector<std::string> lines = {"", "      Fach:                  Note:", ""};
  for (std::size_t f = 1; f < records::kNameCount; ++f)
    if (t.schnitt[f] != 0) lines.push_back(SubjectLine(6, names, f, t.schnitt[f]));
  // Without grades the heading stands alone, with no total.
  if (!t.noten) return lines;
  lines.push_back("                            ======");
  lines.push_back("      Gesamtschnitt:         " + Fixed(4, Gesamtschnitt(t)));
  return lines;
}

bool DruckeSchnitte(printing::PrintEnvironment& env, const SchnittTabelle& t, const records::NamesTables& names,
                    std::uint8_t jahr, std::string_view today) {
  printing::PrinterChannel& ch = env.channel;
  // Character 205 is the double horizontal line of CP437.
  const std::string rule(86, static_cast<char>(205));
  ch.Line(rule);
  ch.Line("Termello!          Durchschnitte im Jahr-Nr. " + std::to_string(jahr) + "           Vom: " +
          std::string(today));
  ch.Line(rule);
  ch.Line();
  ch.Line("                 Fach:                  Note:");
  ch.Line();
  for (std::size_t f = 1; f < records::kNameCount; ++f)
    if (t.schnitt[f] != 0) ch.Line(SubjectLine(17, names, f, t.schnitt[f]));
  ch.Line("                                       ======");
  ch.Line("                 Gesamtschnitt:         " + Fixed(4, Gesamtschnitt(t)));
  ch.FormFeed();
  ch.Line();
  return printing::FinishPrintout(env);
}

void Schnitte(printing::PrintEnvironment& env, const SchnitteScreen& screen, isam::Fileblock& fb,
              const records::NamesTables& names, const records::KindOptions& kind) {
  if (kind.auswahl == 'N' && kind.vorgabe == 'T') return;
  if (fb.FileLen() == 1) return;
  if (!screen.askNumber) return;
  std::string answer = screen.askNumber(" > Schnitte < ", " Jahr-Nr. ", "(1-9) > ", 1, 50);
  while (!answer.empty() && answer.back() == ' ') answer.pop_back();
  long number = 0;
  // `rest` catches anything after the number: "3" converts one item and passes, "3x" converts two
  // and is refused. Trailing blanks had to go first, as one would land here as well.
  char rest = 0;
  if (answer == "\\" || std::sscanf(answer.c_str(), "%ld%c", &number, &rest) != 1) return;
  const auto jahr = static_cast<std::uint8_t>(number & 0xFF);
  // Records keep the year number in a single byte; 0 ends the command before the walk.
  if (jahr == 0) return;
  const SchnittTabelle t = SammleSchnitte(fb, jahr, names);
  // The window opens even without grades, so each path from here on has to close it.
  if (screen.show) screen.show(" > Schnitte < ", SchnittZeilen(t, names));
  if (!t.noten) {
    env.ShowHint("^ KEINE Noten vorhanden !");
    if (screen.close) screen.close();
    return;
  }
  if (screen.waitKey) screen.waitKey();
  if (screen.close) screen.close();
  if (env.AskYesNo("^ Die Schnitte auf dem Drucker ausgeben ?", true, 51) != toolkit::Answer::kJa) return;
  // A true result ends the command with nothing printed.
  if (printing::PreparePrinter(env)) return;
  const platform::DateTime now = env.Clock().Now();
  // The date takes ten characters and the terminator.
  char today[16];
  std::snprintf(today, sizeof today, "%02d.%02d.%04d", now.day, now.month, now.year);
  (void)DruckeSchnitte(env, t, names, jahr, today);  // a failure has shown its hint
}

}  // namespace termello::analyses
