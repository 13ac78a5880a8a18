// The names of the kind, test types and weightings (see record_entry_names.hpp).
#include "records/record_entry_names.hpp"

#include <array>

#include "platform/cp437.hpp"

namespace termello::records {

using platform::Cp437;

namespace {
// Turns the small stored numbers of a record into their names; the single lookups and the full
// lists draw on the same two tables, so they cannot disagree. A name's position is the stored
// value, which fixes the order of both tables.
constexpr auto kMuendlich = Cp437("Mündlich");
constexpr auto kPruefung = Cp437("Prüfung");
constexpr auto kFuenffach = Cp437("fünffach");

const std::array<std::string_view, kTestTypCount>& TestTypen() {
  static const std::array<std::string_view, kTestTypCount> names = {"?", "Test", "Kurztest",
                                                                     kMuendlich, kPruefung};
  return names;
}

const std::array<std::string_view, kGewichtungCount>& Gewichtungen() {
  // Position equals factor here, "vierfach" being 4; PlausibilityHints relies on that when it
  // compares with 4.
  static const std::array<std::string_view, kGewichtungCount> names = {
      "?", "einfach", "doppelt", "dreifach", "vierfach", kFuenffach, "sechsfach", "siebenfach",
      "achtfach"};
  return names;
}
}  // namespace

std::string_view KindName(bool istTermin) { return istTermin ? "Termin" : "Klausur"; }

std::string_view TestTypName(std::uint8_t t) {
  // The index is unsigned, so the upper bound is enough: 5 gives an empty text.
  return t < kTestTypCount ? TestTypen()[t] : std::string_view();
}

std::string_view GewichtungName(std::uint8_t g) {
  return g < kGewichtungCount ? Gewichtungen()[g] : std::string_view();
}

// Copies the table into strings of the caller's own, in the same order.
std::vector<std::string> TestTypNames() { return {TestTypen().begin(), TestTypen().end()}; }
std::vector<std::string> GewichtungNames() {
  return {Gewichtungen().begin(), Gewichtungen().end()};
}

}  // namespace termello::records
