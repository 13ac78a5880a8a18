// The texts of the clock and of the date and time line, computed from a clock reading.
#pragma once

#include <string>

#include "platform/clock.hpp"

namespace termello::shell {

// "hh:mm:ss" with a blank instead of a leading zero in each part: " 9: 5: 3".
std::string ClockText(const platform::DateTime& t);
// A count in two positions with a leading blank: " 0", "12".
std::string CountText(int count);
// "Datum dd-mm-yyyy" for column 1 of the bottom line.
std::string DateText(const platform::DateTime& t);
// "Zeit hh:mm:ss", right-aligned to column 80.
std::string TimeText(const platform::DateTime& t);

}  // namespace termello::shell
