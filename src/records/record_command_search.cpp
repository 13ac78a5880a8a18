// The record search: it positions the browser, it does not filter. The criteria come from the
// entry screen's search form; up to four passes find the key that has a criterion, starting with
// the current key (2 date, 3 subject, 4 grade) and going on 2 -> 3 -> 4 -> 2. A date always gives
// one (even an empty date makes dots and the "/"), so the passes end at key 2 at the latest.
//
// The position text goes to the index as it is: the subject as stored (key 3 holds the names as
// written, so "Biologie" finds Biologie), the grade in its key's own form (so 1.75 finds 1.75).
#include <cstdio>

#include "records/build_key.hpp"
#include "records/names_tables.hpp"
#include "records/record_command.hpp"
#include "records/record_command_store.hpp"
#include "records/record_entry_session.hpp"
#include "records/record_browser_env.hpp"
#include "records/workspace.hpp"

namespace termello::records {

namespace {

std::string Trimmed(std::string s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string SearchCriterion(isam::Fileblock& fb, const TerminSatz& criteria, int key) {
  // Without a key text from the engine there is no criterion in this key.
  if (fb.ClearRecord() != 0) return {};
  ToStored(criteria, fb.Record());  // SatzNr stays 0
  std::string text;
  if (fb.BuildKey(key, text) != 0) return {};
  std::string c = Trimmed(text).substr(0, 3);
  if (c == "?" || c == "0.0") c.clear();
  return c;
}

std::string SearchPositionText(const NamesTables& names, int key, const TerminSatz& criteria) {
  switch (key) {
    case kDatumKey: return DatumKeyPart(criteria.Datum()) + "/   0";
    case kFachKey: {
      std::string name = FachName(names, criteria.Fach());
      name.resize(20, ' ');
      return name;
    }
    case kNoteKey: {
      char text[32];
      std::snprintf(text, sizeof text, "%4.2Lf", criteria.Note());
      return text;
    }
    default: return {};
  }
}

namespace detail {

void Search(BrowserSession& session) {
  Workspace& workspace = session.Work();
  isam::Fileblock& fb = session.Fileblock();
  if (fb.ClearRecord() != 0) return;  // an engine that cannot even clear its buffer finds nothing
  TerminSatz& t = workspace.browserWork;
  t = TerminSatz{};
  t.SetSatzNr(0);
  t.SetDatum("");
  t.SetFach(0);
  t.SetNote(0);
  if (RunRecordEntry(workspace, false, t, TitleSearch(), false, true, "") != 1) return;
  int key = session.CurrentKey();
  for (int pass = 0; pass < 4; ++pass) {
    if (!SearchCriterion(fb, t, key).empty()) break;
    key = KeyAfter(key);
  }
  session.ShowKeyAt(key, SearchPositionText(workspace.names, key, t));
}

}  // namespace detail

}  // namespace termello::records
