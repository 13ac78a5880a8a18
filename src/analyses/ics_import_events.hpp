// The import's reading of an iCalendar file (RFC 5545) through libical: every VEVENT as the
// local days it falls on, with the texts the record is made from.
//
// Contract:
// - A file is iCalendar when, after an optional UTF-8 byte-order mark and blank lines, it begins
//   with BEGIN:VCALENDAR, holds a line END:VCALENDAR and no zero byte, and libical makes a
//   VCALENDAR of it; anything else gives calendar = false and no events.
// - The day of an occurrence: an all-day event (DATE) and a floating time keep the date as
//   written; a UTC time and a time with TZID (resolved through the file's VTIMEZONE, else the
//   system's zone of that name; an unknown TZID counts as floating) are turned into the local
//   date of the system's time zone.
// - RRULE, RDATE and EXDATE are expanded; an occurrence is kept when its day lies in the range.
//   An event without RRULE or RDATE is one occurrence, kept whatever its day unless the range
//   limits single events too. A rule is followed for a bounded number of steps, so that a rule
//   without end never hangs the import. A VEVENT with RECURRENCE-ID replaces the occurrence of
//   its series at that time.
// - An event without a DTSTART that libical can read is counted in withoutDate, not returned.
// - Texts are UTF-8 with the escapes undone (libical unfolds and unescapes); CATEGORIES values
//   are split at commas. alarmWeeks is the lead of the earliest VALARM trigger before the start
//   in whole weeks, rounded up (0: no such trigger).
// Bad input never aborts: libical's errors are not fatal while the reading runs.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace termello::analyses {

struct IcsImportEvent {
  std::int32_t day = 0;  // toolkit day number of the local date
  std::string summary;
  std::string description;
  std::vector<std::string> categories;
  int alarmWeeks = 0;
};

struct IcsDayRange {
  std::int32_t from = 0;  // day numbers, both included
  std::int32_t to = 0;
  bool singleEventsToo = false;
};

struct IcsEvents {
  bool calendar = false;
  std::vector<IcsImportEvent> events;
  int withoutDate = 0;
};

// The local day of a moment; nothing when the system cannot say.
using LocalDayOf = std::function<std::optional<std::int32_t>(std::time_t)>;
std::optional<std::int32_t> SystemLocalDay(std::time_t t);

IcsEvents ReadIcsEvents(std::string_view bytes, const IcsDayRange& range, const LocalDayOf& localDay = SystemLocalDay);

// The shape test alone (see the contract): the cheap refusal before libical sees the bytes.
bool LooksLikeICalendar(std::string_view bytes);

}  // namespace termello::analyses
