// The averages (Schnitte, F10 of the record browser): the weighted average grade of every subject
// of one school year and the plain mean of those averages, on the screen and on request on the
// printer. The arithmetic is that of the 6-byte reals the grades are kept in: extended precision,
// every stored value rounded to 40 bits, the ×100 step rounded with halves to even.
//
// A subject whose line colour is "Unsichtbar", records without a grade, appointments and records
// of another year never count. A subject whose weights add up to 0 has no average and is left
// out; when no subject has one, there are no grades to show.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "isam/fileblock.hpp"
#include "printing/print_env.hpp"
#include "records/names_tables.hpp"
#include "records/termin_satz.hpp"

namespace termello::analyses {

struct SchnittTabelle {
  // Index 1..20 = subject line; 0 = no average.
  std::array<long double, records::kNameCount> schnitt{};
  // False when no subject has an average.
  bool noten = false;
  bool walkFailed = false;
};

// Steps through every record and computes the subject averages of the year.
SchnittTabelle SammleSchnitte(isam::Fileblock& fb, std::uint8_t jahr, const records::NamesTables& names);
// The mean of the subject averages, rounded like them; 0 without any.
long double Gesamtschnitt(const SchnittTabelle& t);

// The window's lines: the heading, a line per subject with an average, the total.
std::vector<std::string> SchnittZeilen(const SchnittTabelle& t, const records::NamesTables& names);
// The printout after PreparePrinter; false when a write failed (the hint has been shown).
bool DruckeSchnitte(printing::PrintEnvironment& env, const SchnittTabelle& t, const records::NamesTables& names,
                    std::uint8_t jahr, std::string_view today);

// What the command needs of the screen, filled by the shell.
struct SchnitteScreen {
  // AskNumber with title, bottom text, prompt, default and help topic; "\" when cancelled.
  std::function<std::string(std::string_view, std::string_view, std::string_view, std::uint8_t, int)> askNumber;
  // Opens the wait window of kind 1 and shows the lines in it.
  std::function<void(std::string_view title, const std::vector<std::string>& lines)> show;
  // Waits for a key (the date and time line kept current meanwhile).
  std::function<void()> waitKey;
  std::function<void()> close;
};

// The whole command: year question, window, print question, printout.
void Schnitte(printing::PrintEnvironment& env, const SchnitteScreen& screen, isam::Fileblock& fb,
              const records::NamesTables& names, const records::KindOptions& kind);

}  // namespace termello::analyses
