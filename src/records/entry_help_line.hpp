// The one-line field help of the record entry screen: the help text of each field number, written
// on the second-to-last screen row when the cursor comes into a field, and the line shown while
// the comment memo is being edited.
//
// Contract:
// - EntryHelpText(n) is the CP437 help text of field n (0..14); other numbers give "".
// - ShowEntryHelpLine(n) clears the second-to-last row (80 blanks) and writes the text from
//   column 1, yellow on blue (0x1E; 0x07 on a monochrome display). The row is written straight
//   into the screen; the cursor does not move.
// - ShowMemoHelpLine() writes "Drücken Sie <Esc>, zum Beenden der Eingaben" from column 2 in the
//   same colours on the cleared row; ClearEntryHelpLine() blanks the row again.
#pragma once

#include <string_view>

namespace termello::records {

inline constexpr int kEntryFieldCount = 15;  // field numbers 0..14

std::string_view EntryHelpText(int field);
// The row the help line uses: the second-to-last of the screen.
int EntryHelpRow();
void ShowEntryHelpLine(int field);
void ShowMemoHelpLine();
void ClearEntryHelpLine();

}  // namespace termello::records
