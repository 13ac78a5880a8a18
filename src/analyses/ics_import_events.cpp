// Reading the events of an iCalendar file with libical (see ics_import_events.hpp).
#include "analyses/ics_import_events.hpp"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <utility>

#include "toolkit/picture_convert.hpp"

namespace termello::analyses {

namespace {

// Enough for a daily rule over 25 years or an hourly one over a school year; a rule of seconds
// without end stops here instead of running for hours.
constexpr int kMaxRuleSteps = 100000;
constexpr int kSecondsPerWeek = 7 * 24 * 3600;

// Frees a component with everything below it. The events, alarms and properties reached through
// the iterators are borrowed from the root, so the root alone is held in a Component.
struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// libical's errors abort the program when they are fatal; a broken file must not.
class NonFatalErrors {
 public:
  // The setting belongs to libical as a whole, so the previous value is kept and put back by the
  // destructor. The object has to live as long as anything here parses or walks components.
  NonFatalErrors() : was_(icalerror_get_errors_are_fatal()) { icalerror_set_errors_are_fatal(0); }
  ~NonFatalErrors() {
    icalerror_set_errors_are_fatal(was_);
    // An error number left by a broken file would otherwise still be there for the next use of
    // libical.
    icalerror_clear_errno();
  }
  // A copy would restore the setting a second time, possibly while the first object still needs it
  // off.
  NonFatalErrors(const NonFatalErrors&) = delete;
  NonFatalErrors& operator=(const NonFatalErrors&) = delete;

 private:
  int was_;
};

// Only `s` is folded to upper case, so `prefix` must be given in capitals: "begin:vcalendar"
// matches "BEGIN:VCALENDAR", but a lower-case prefix would never match.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Compares whole lines without regard to case, after dropping CR, blanks and tabs at their end. A
// last line without a line feed counts too.
bool HasLine(std::string_view bytes, std::string_view wanted) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    // With the sizes equal, the prefix test is a comparison of the full line.
    if (line.size() == wanted.size() && StartsWithNoCase(line, wanted)) return true;
    pos = end + 1;
  }
  return false;
}

// Checked before the conversion, so that DayNumber never sees a date the calendar does not have;
// such a date gives nothing.
std::optional<std::int32_t> DayOfDate(int year, int month, int day) {
  const toolkit::Date d{day, month, year};
  if (!toolkit::IsValidDate(d)) return std::nullopt;
  return toolkit::DayNumber(d);
}

// The zone a TZID parameter names: the file's VTIMEZONE, else the system's zone of that name.
icaltimezone* ZoneOf(icalproperty* p, icalcomponent* calendar) {
  // Null is an answer too: without a TZID, or with a name neither the file nor libical knows, the
  // time is handled as a floating one.
  icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
  if (tzid == nullptr) return nullptr;
  const char* name = icalparameter_get_tzid(tzid);
  if (name == nullptr) return nullptr;
  if (icaltimezone* own = icalcomponent_get_timezone(calendar, name)) return own;
  return icaltimezone_get_builtin_timezone(name);
}

// A time with the zone its property names (a UTC time keeps UTC; a date and a floating time none).
icaltimetype Zoned(icaltimetype t, icalproperty* p, icalcomponent* calendar) {
  // Leaving here matters for UTC times: they carry no TZID, and the assignment below would replace
  // their zone by null and make them floating.
  if (t.is_date || icaltime_is_utc(t)) return t;
  t.zone = ZoneOf(p, calendar);
  return t;
}

// A moment to compare occurrences by: the real time_t of a zoned time, the written date and
// time read as if UTC for a date or a floating time.
std::time_t MomentOf(const icaltimetype& t) {
  if (t.is_date || t.zone == nullptr) return icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone());
  return icaltime_as_timet_with_zone(t, t.zone);
}

// An anchored time is a real instant, whose day depends on where it is looked at; a UTC time
// counts as one, since its zone is set.
bool Anchored(const icaltimetype& t) { return !t.is_date && t.zone != nullptr; }

// A date or floating time keeps the day it is written with. An anchored one is handed to
// `localDay` and may change its day: 23:30 UTC falls on the next day where clocks are an hour
// ahead.
std::optional<std::int32_t> LocalDay(const icaltimetype& t, const LocalDayOf& localDay) {
  if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) return std::nullopt;
  if (!Anchored(t)) return DayOfDate(t.year, t.month, t.day);
  return localDay(MomentOf(t));
}

std::string Text(const char* s) { return s == nullptr ? std::string() : std::string(s); }

// The property may occur several times and each may hold a list, so all are gathered into one
// vector. Empty entries are dropped: "A,,B" gives A and B.
std::vector<std::string> Categories(icalcomponent* event) {
  std::vector<std::string> out;
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_CATEGORIES_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(event, ICAL_CATEGORIES_PROPERTY)) {
    const std::string all = Text(icalproperty_get_categories(p));
    std::size_t pos = 0;
    // At pos == size the search finds nothing, nothing is added and pos moves past the end, which
    // ends the loop; an empty text takes this way at once.
    while (pos <= all.size()) {
      std::size_t comma = all.find(',', pos);
      if (comma == std::string::npos) comma = all.size();
      if (comma > pos) out.push_back(all.substr(pos, comma - pos));
      pos = comma + 1;
    }
  }
  return out;
}

// The lead of the earliest trigger before the start, in weeks rounded up.
int AlarmWeeks(icalcomponent* event, const icaltimetype& start, icalcomponent* calendar, const LocalDayOf& localDay) {
  // Starting from 0 leaves out triggers at or after the start, whose lead is zero or negative.
  long longest = 0;
  for (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a != nullptr;
       a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
    icalproperty* p = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
    if (p == nullptr) continue;
    const icaltriggertype trigger = icalproperty_get_trigger(p);
    long lead = 0;
    // A set time means an absolute trigger. Its lead is counted in whole local days, so one on the
    // day of the start gives 0 whatever the hour.
    if (!icaltime_is_null_time(trigger.time)) {
      const auto at = LocalDay(Zoned(trigger.time, p, calendar), localDay);
      const auto day = LocalDay(start, localDay);
      if (at && day) lead = static_cast<long>(*day - *at) * 24 * 3600;
    } else {
      icalparameter* related = icalproperty_get_first_parameter(p, ICAL_RELATED_PARAMETER);
      // Such a trigger counts from the event's end, so its duration is not a lead before the
      // start.
      if (related != nullptr && icalparameter_get_related(related) == ICAL_RELATED_END) continue;
      // A trigger before the start has a negative duration: -P2W is -1209600 seconds and becomes a
      // lead of 1209600.
      lead = -static_cast<long>(icaldurationtype_as_int(trigger.duration));
    }
    longest = std::max(longest, lead);
  }
  if (longest <= 0) return 0;
  // Adding one second less than a week rounds up: 7 days (604800 s) stay 1 week, 8 days (691200 s)
  // give 1295999 / 604800 = 2.
  return static_cast<int>((longest + kSecondsPerWeek - 1) / kSecondsPerWeek);
}

// The occurrences of one series, as the times they start at.
class Series {
 public:
  Series(icalcomponent* event, icalcomponent* calendar, icaltimetype start)
      : event_(event), calendar_(calendar), start_(start) {}

  // Every start of the series up to `lastDay` (in the start's own dates), EXDATEs removed.
  std::vector<icaltimetype> Starts(std::int32_t firstDay, std::int32_t lastDay) {
    // `firstDay` merely lets a rule skip ahead, and neither RDATEs nor the start itself are held
    // to `lastDay`. The result can thus hold days outside the range and is in no fixed order;
    // Event filters and sorts it.
    std::vector<icaltimetype> out;
    for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_RRULE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(event_, ICAL_RRULE_PROPERTY))
      FollowRule(icalproperty_get_rrule(p), firstDay, lastDay, out);
    for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_RDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(event_, ICAL_RDATE_PROPERTY)) {
      const icaldatetimeperiodtype r = icalproperty_get_rdate(p);
      // An RDATE may give a period instead of a time; its start is then the occurrence.
      const icaltimetype t = icaltime_is_null_time(r.time) ? r.period.start : r.time;
      if (!icaltime_is_null_time(t)) out.push_back(Zoned(t, p, calendar_));
    }
    // The start itself is the first occurrence even when the rule does not give it.
    out.push_back(start_);
    // Has to come after the start is added: an EXDATE can then remove the start too, and a start
    // the rule has also given is kept once.
    RemoveExcluded(out);
    return out;
  }

  static bool Recurs(icalcomponent* event) {
    return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) != nullptr ||
           icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) != nullptr;
  }

 private:
  void FollowRule(const icalrecurrencetype& rule, std::int32_t firstDay, std::int32_t lastDay,
                  std::vector<icaltimetype>& out) {
    icalrecur_iterator* it = icalrecur_iterator_new(rule, start_);
    // A rule libical will not iterate adds nothing; the series still has its RDATEs and its start.
    if (it == nullptr) {
      icalerror_clear_errno();
      return;
    }
    // A rule without a count may start at the range (two days early for the zones' sake).
    if (rule.count == 0 && firstDay > 2) {
      // A COUNT runs from the series' first occurrence, so a rule with one is walked from there
      // and never skipped ahead. Requiring firstDay > 2 keeps the day number positive.
      const toolkit::Date d = toolkit::DateOfDayNumber(firstDay - 2);
      // Only the date is replaced; time of day, zone and the date-only flag stay those of the
      // start.
      icaltimetype from = start_;
      from.year = d.year;
      from.month = d.month;
      from.day = d.day;
      if (icaltime_compare(from, start_) > 0) (void)icalrecur_iterator_set_start(it, from);  // else from the start
      icalerror_clear_errno();
    }
    for (int step = 0; step < kMaxRuleSteps; ++step) {
      icaltimetype t = icalrecur_iterator_next(it);
      if (icaltime_is_null_time(t)) break;
      // Occurrences take the start's zone and kind, so that MomentOf gives values that can be
      // matched with the start, EXDATEs and overrides.
      t.zone = start_.zone;
      t.is_date = start_.is_date;
      const auto written = DayOfDate(t.year, t.month, t.day);
      // The iterator runs forward in time, so the first day past the limit ends the walk. The two
      // extra days allow for a local day differing from the written one: with lastDay 100, day 102
      // is still kept and 103 stops.
      if (!written || *written > lastDay + 2) break;
      out.push_back(t);
    }
    icalrecur_iterator_free(it);
    icalerror_clear_errno();
  }

  // An EXDATE with a time removes the occurrence at that very moment; one with a date alone
  // removes every occurrence written on that day, whatever its time.
  void RemoveExcluded(std::vector<icaltimetype>& out) {
    std::set<std::time_t> moments;
    std::set<std::int32_t> dates;
    for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_EXDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(event_, ICAL_EXDATE_PROPERTY)) {
      const icaltimetype x = Zoned(icalproperty_get_exdate(p), p, calendar_);
      if (icaltime_is_null_time(x)) continue;
      if (x.is_date) {
        if (const auto d = DayOfDate(x.year, x.month, x.day)) dates.insert(*d);
      } else {
        moments.insert(MomentOf(x));
      }
    }
    std::set<std::time_t> seen;
    std::vector<icaltimetype> kept;
    for (const icaltimetype& t : out) {
      const std::time_t m = MomentOf(t);
      const auto d = DayOfDate(t.year, t.month, t.day);
      // The insert into `seen` stands last, so it is reached only for occurrences not excluded; it
      // fails for a moment already kept, which drops duplicates between rules, RDATEs and the
      // start.
      if (moments.count(m) != 0 || (d && dates.count(*d) != 0) || !seen.insert(m).second) continue;
      kept.push_back(t);
    }
    out = std::move(kept);
  }

  // Both pointers are borrowed from the parsed tree, so a Series must not outlive the root.
  icalcomponent* event_;
  icalcomponent* calendar_;
  icaltimetype start_;
};

// Turns the VEVENTs of a calendar into dated events appended to `out`. Range, `localDay` and `out`
// are held by reference and must outlive the reader.
class Reader {
 public:
  Reader(const IcsDayRange& range, const LocalDayOf& localDay, IcsEvents& out)
      : range_(range), localDay_(localDay), out_(out) {}

  void Calendar(icalcomponent* calendar) {
    // A first pass of its own, because a VEVENT that replaces an occurrence may stand after its
    // series in the file.
    CollectOverrides(calendar);
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e != nullptr;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
      Event(e, calendar);
  }

 private:
  static std::optional<icaltimetype> StartOf(icalcomponent* e, icalcomponent* calendar) {
    icalproperty* p = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
    if (p == nullptr) return std::nullopt;
    const icaltimetype t = Zoned(icalproperty_get_dtstart(p), p, calendar);
    icalerror_clear_errno();
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t) || !DayOfDate(t.year, t.month, t.day)) return std::nullopt;
    return t;
  }

  // The occurrences that VEVENTs with RECURRENCE-ID take out of their series.
  void CollectOverrides(icalcomponent* calendar) {
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e != nullptr;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
      icalproperty* p = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
      if (p == nullptr) continue;
      const icaltimetype id = Zoned(icalproperty_get_recurrenceid(p), p, calendar);
      // Keyed by instant, not by written time: a RECURRENCE-ID in UTC also matches an occurrence
      // written in another zone, if both mean the same moment.
      if (!icaltime_is_null_time(id)) overridden_.insert({Text(icalcomponent_get_uid(e)), MomentOf(id)});
    }
  }

  void Event(icalcomponent* e, icalcomponent* calendar) {
    const std::optional<icaltimetype> start = StartOf(e, calendar);
    if (!start) {
      ++out_.withoutDate;
      return;
    }
    IcsImportEvent base;
    base.summary = Text(icalcomponent_get_summary(e));
    base.description = Text(icalcomponent_get_description(e));
    base.categories = Categories(e);
    // Worked out once from the series' own start; every occurrence gets the same number of weeks.
    base.alarmWeeks = AlarmWeeks(e, *start, calendar, localDay_);
    icalerror_clear_errno();
    // An override stands for a single occurrence and goes in on its own DTSTART, even if it
    // carries a rule.
    const bool isOverride = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr;
    if (isOverride || !Series::Recurs(e)) {
      const auto day = LocalDay(*start, localDay_);
      if (!day) {
        ++out_.withoutDate;
        return;
      }
      // Without `singleEventsToo` the range limits series alone, and a single event is taken on
      // whatever day it has.
      if (!range_.singleEventsToo || InRange(*day)) Add(base, *day);
      return;
    }
    const std::string uid = Text(icalcomponent_get_uid(e));
    Series series(e, calendar, *start);
    std::vector<std::pair<std::int32_t, std::time_t>> days;
    for (const icaltimetype& t : series.Starts(range_.from, range_.to)) {
      // The replacing VEVENT is added by its own call of Event; keeping this occurrence as well
      // would give it twice.
      if (overridden_.count({uid, MomentOf(t)}) != 0) continue;
      const auto day = LocalDay(t, localDay_);
      if (day && InRange(*day)) days.emplace_back(*day, MomentOf(t));
    }
    // Sorted by day, then by moment within a day, as Starts puts RDATEs and the start after the
    // rule's occurrences.
    std::sort(days.begin(), days.end());
    for (const auto& d : days) Add(base, d.first);
  }

  // Both ends belong to the range.
  bool InRange(std::int32_t day) const { return day >= range_.from && day <= range_.to; }

  void Add(const IcsImportEvent& base, std::int32_t day) {
    out_.events.push_back(base);
    out_.events.back().day = day;
  }

  const IcsDayRange& range_;
  const LocalDayOf& localDay_;
  IcsEvents& out_;
  std::set<std::pair<std::string, std::time_t>> overridden_;
};

}  // namespace

// Uses the system's time zone. The C library counts years from 1900 and months from 0, so tm_year
// 125 with tm_mon 0 is January 2025.
std::optional<std::int32_t> SystemLocalDay(std::time_t t) {
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return std::nullopt;
  return DayOfDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

bool LooksLikeICalendar(std::string_view bytes) {
  // The parser is given a C string, which would end at the first NUL.
  if (bytes.find('\0') != std::string_view::npos) return false;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  while (!bytes.empty() && (bytes.front() == '\r' || bytes.front() == '\n' || bytes.front() == ' ' || bytes.front() == '\t'))
    bytes.remove_prefix(1);
  // Asking for the closing line as well turns away a file that was cut off before its end.
  return StartsWithNoCase(bytes, "BEGIN:VCALENDAR") && HasLine(bytes, "END:VCALENDAR");
}

// `calendar` stays false when the bytes are turned away, cannot be parsed or hold no VCALENDAR,
// which tells these cases from a calendar without events.
IcsEvents ReadIcsEvents(std::string_view bytes, const IcsDayRange& range, const LocalDayOf& localDay) {
  IcsEvents out;
  if (!LooksLikeICalendar(bytes)) return out;
  // Declared before `root`, so it is destroyed after it: the tree is still freed with fatal errors
  // switched off.
  const NonFatalErrors quiet;
  // A string_view need not end in a NUL, which the parser relies on.
  const std::string text(bytes);
  const Component root(icalparser_parse_string(text.c_str()));
  if (!root) return out;
  Reader reader(range, localDay, out);
  switch (icalcomponent_isa(root.get())) {
    case ICAL_VCALENDAR_COMPONENT:
      out.calendar = true;
      reader.Calendar(root.get());
      break;
    // libical puts several top-level components under an XROOT; one reader takes all their
    // calendars into the same result.
    case ICAL_XROOT_COMPONENT:
      for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c != nullptr;
           c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
        out.calendar = true;
        reader.Calendar(c);
      }
      break;
    default: break;
  }
  return out;
}

}  // namespace termello::analyses
