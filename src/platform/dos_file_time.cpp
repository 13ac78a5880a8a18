// Packing of DOS file dates and times.
#include "platform/dos_file_time.hpp"

#include "platform/civil_date.hpp"

namespace termello::platform {

DosFileTime PackDosFileTime(const DateTime& t) {
  // Years before 1980 would make year - 1980 negative, so they all become 1.1.1980 00:00, stored
  // as date 33 and time 0.
  if (t.year < 1980) return {static_cast<std::uint16_t>((1 << 5) | 1), 0};
  if (t.year > 2107) {
    // The latest time the fields can show: 127 stands for 2107 and 29 for second 58.
    return {static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31),
            static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29)};
  }
  DosFileTime out;
  // The checks above keep year - 1980 within 0..127; the masks stop a stray month or day from
  // spilling into its neighbour.
  out.date = static_cast<std::uint16_t>(((t.year - 1980) << 9) | ((t.month & 0x0F) << 5) |
                                        (t.day & 0x1F));
  // Odd seconds round down: 59 is stored as 29 and unpacks as 58.
  out.time = static_cast<std::uint16_t>(((t.hour & 0x1F) << 11) | ((t.minute & 0x3F) << 5) |
                                        ((t.second / 2) & 0x1F));
  return out;
}

DateTime UnpackDosFileTime(DosFileTime t) {
  DateTime out;
  out.year = 1980 + (t.date >> 9);
  out.month = (t.date >> 5) & 0x0F;
  out.day = t.date & 0x1F;
  out.hour = t.time >> 11;
  out.minute = (t.time >> 5) & 0x3F;
  out.second = (t.time & 0x1F) * 2;
  out.hundredths = 0;
  out.weekday = WeekdayOfDays(DaysFromCivil(out.year, out.month, out.day));
  return out;
}

}  // namespace termello::platform
