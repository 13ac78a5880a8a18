// Formatting of the clock readings: the big clock pads with blanks, the bottom line with zeros.
#include "shell/clock_texts.hpp"

#include <cstdio>

namespace termello::shell {

std::string CountText(int count) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d", count);
  return buf;
}

std::string ClockText(const platform::DateTime& t) {
  return CountText(t.hour) + ":" + CountText(t.minute) + ":" + CountText(t.second);
}

std::string DateText(const platform::DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Datum %02d-%02d-%04d", t.day % 100, t.month % 100, t.year % 10000);
  return buf;
}

std::string TimeText(const platform::DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Zeit %02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

}  // namespace termello::shell
