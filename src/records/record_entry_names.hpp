// The fixed names of the record's small choice values: the kind, the test types (TestTyp 0..4)
// and the weightings (Gewichtung 0..8). Index 0 of the last two is "?", nothing chosen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace termello::records {

inline constexpr int kTestTypCount = 5;
inline constexpr int kGewichtungCount = 9;

// "Klausur" (exam) or "Termin" (appointment).
std::string_view KindName(bool istTermin);
// "?", "Test", "Kurztest", "Mündlich", "Prüfung"; "" outside 0..4.
std::string_view TestTypName(std::uint8_t t);
// "?", "einfach" .. "achtfach"; "" outside 0..8.
std::string_view GewichtungName(std::uint8_t g);

std::vector<std::string> TestTypNames();
std::vector<std::string> GewichtungNames();

}  // namespace termello::records
