// What a database is after a crash and the next open, the way the planner opens it: the object
// layer with a RetryQuestion that answers Ja to the rebuild question (type 5) and Nein to every
// other, recording what was asked. The outcome of one crash point:
//   clean                        opened without a question, no journal was left
//   rebuild question, then clean the rebuild was asked for and made
//   journal replayed, then clean a journal was left in the dialog file and undone by the open
//   half an edit                 without SaveModus: the edit's new version added, the old record
//                                not yet deleted (no journal can join the two without SaveModus;
//                                the user sees both and deletes one, nothing is lost)
//   inconsistent                 not opened, another question asked, an invariant broken
//                                (crash_check.hpp), records that are neither the old nor the
//                                new set (a mix), or a rebuild made right after the open that
//                                gives other records than the open found (it would bring back
//                                what a replay undid, or lose what the open showed)
// A sweep tallies the outcomes of its points and keeps the reasons of the inconsistent ones.
#pragma once

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "crash_check.hpp"
#include "isam/dialog_file.hpp"
#include "isam/retry_rule.hpp"
#include "isam/test_engine.hpp"

namespace termello::isam::crash {

enum class Outcome { kClean, kRebuildThenClean, kJournalThenClean, kHalfEdit, kInconsistent };
inline constexpr const char* kOutcomeNames[] = {"clean", "rebuild question, then clean",
                                                "journal replayed, then clean", "half an edit",
                                                "inconsistent"};

struct Expected {
  RecordSet before;
  RecordSet after;
  RecordSet halfEdit;  // the edit's old record and its new version, both; empty: not allowed
};

// A journal is left in a dialog file that is neither fresh (1 byte) nor laid out with the
// change mark at offset 1.
inline bool JournalLeft(const std::string& dialog) { return HoldsJournal(dialog); }

inline std::string Questions(const std::vector<std::uint8_t>& asked) {
  std::string s;
  for (std::uint8_t t : asked) s += (s.empty() ? "" : ",") + std::to_string(t);
  return s;
}

// What the planner's open finds.
struct Inspection {
  bool opened = false;
  int errorValue = 0;
  std::vector<std::uint8_t> asked;
  DatabaseCheck check;
  std::string afterRebuild;  // what a rebuild right after the open changed; empty: nothing
};

// A rebuild of the opened database must keep the records the open found, and nothing else.
inline std::string RebuildKeeps(Fileblock& fb, const RecordSet& found) {
  if (const int v = fb.Rebuild(); v != 0) return "rebuild failed (error value " + std::to_string(v) + ")";
  if (fb.UsedRecs() < 0 || fb.FileLayer() == nullptr) return "the files do not open after a rebuild";
  const DatabaseCheck c = CheckDatabase(*fb.FileLayer());
  if (!c.problem.empty()) return "after a rebuild: " + c.problem;
  if (c.records != found)
    return "a rebuild gives " + std::to_string(c.records.size()) + " records, the open " + std::to_string(found.size());
  return {};
}

// Starts the engine, opens the database as the planner does, checks it and ends the engine.
inline Inspection Inspect(const Mode& m, const std::string& dataName) {
  Inspection in;
  TestEngine engine;  // the next program's, which finds what the cut left
  if (const int v = StartEngine(engine, m); v != 0) {
    in.errorValue = v;
    return in;
  }
  auto fb = OpenDatabase(engine, m, dataName, [&](std::string_view, std::uint8_t type) {
    in.asked.push_back(type);
    return type == question::kIndexDefective;
  });
  in.opened = fb != nullptr && fb->UsedRecs() >= 0;
  if (in.opened) in.check = CheckDatabase(*fb->FileLayer());
  in.errorValue = ErrorValue(engine);
  if (in.opened && in.check.problem.empty()) in.afterRebuild = RebuildKeeps(*fb, in.check.records);
  fb.reset();
  (void)EngineExit(engine);  // what was found stands; an engine end that fails changes nothing in it
  return in;
}

inline Outcome Judge(const Inspection& in, bool journal, const Expected& x, std::string& why) {
  bool otherQuestion = false;
  for (std::uint8_t t : in.asked) otherQuestion = otherQuestion || t != question::kIndexDefective;
  const std::string asked = in.asked.empty() ? std::string() : ", asked " + Questions(in.asked);
  if (!in.opened || otherQuestion || !in.check.problem.empty()) {
    why = (!in.opened ? "not opened (error value " + std::to_string(in.errorValue) + ")" : in.check.problem) + asked;
    if (why.starts_with(", ")) why = "asked another question" + why;
    return Outcome::kInconsistent;
  }
  if (!in.afterRebuild.empty()) {
    why = in.afterRebuild + asked;
    return Outcome::kInconsistent;
  }
  const RecordSet& now = in.check.records;
  const bool known = now == x.before || now == x.after;
  if (!known && !x.halfEdit.empty() && now == x.halfEdit) return Outcome::kHalfEdit;
  if (!known) {
    why = "records are a mix: " + std::to_string(now.size()) + " of them, before " +
          std::to_string(x.before.size()) + ", after " + std::to_string(x.after.size()) + asked;
    return Outcome::kInconsistent;
  }
  if (!in.asked.empty()) return Outcome::kRebuildThenClean;
  return journal ? Outcome::kJournalThenClean : Outcome::kClean;
}

struct Tally {
  int points = 0;
  std::array<int, 5> counts{};
  std::vector<std::string> reasons;  // of the inconsistent points

  void Add(const std::string& point, Outcome o, const std::string& why) {
    ++points;
    ++counts[static_cast<std::size_t>(o)];
    if (o == Outcome::kInconsistent) reasons.push_back(point + ": " + why);
  }
  int Of(Outcome o) const { return counts[static_cast<std::size_t>(o)]; }
  std::string Summary(const std::string& title) const {
    std::ostringstream s;
    s << "[crash sweep] " << title << ": " << points << " points";
    for (std::size_t i = 0; i < counts.size(); ++i)
      if (counts[i] != 0 || i == static_cast<std::size_t>(Outcome::kInconsistent))
        s << ", " << counts[i] << " " << kOutcomeNames[i];
    return s.str();
  }
  std::string Reasons(std::size_t at_most = 8) const {
    std::string s;
    for (std::size_t i = 0; i < reasons.size() && i < at_most; ++i) s += "\n  " + reasons[i];
    if (reasons.size() > at_most) s += "\n  ... " + std::to_string(reasons.size() - at_most) + " more";
    return s;
  }
};

}  // namespace termello::isam::crash
