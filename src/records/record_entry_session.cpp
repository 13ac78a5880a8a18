// The entry screen's copies and the steps of its input loop (see record_entry_session.hpp).
#include "records/record_entry_session.hpp"

#include "platform/cp437.hpp"
#include "records/grade_goal.hpp"
#include "records/record_entry_env.hpp"

namespace termello::records {

using platform::Cp437;

namespace {
constexpr auto kTitleNew = Cp437(" > NEU < ");
constexpr auto kTitleEdit = Cp437(" > Edit < ");
constexpr auto kTitleSearch = Cp437(" > Suchen < ");
constexpr auto kReadOnlyTitle = Cp437(" / Nur Lese-Modus !");
constexpr auto kReadOnly = Cp437("Nur Lese-Modus,^^ KEINE Änderungen möglich !");
constexpr auto kKindQuestion = Cp437("^ Klausur anlegen ?^^(sonst Termin)");
constexpr int kKindQuestionTopic = 65;
}  // namespace

std::string_view TitleNew() { return kTitleNew; }
std::string_view TitleEdit() { return kTitleEdit; }
std::string_view TitleSearch() { return kTitleSearch; }
std::string_view ReadOnlyMessage() { return kReadOnly; }

std::string WindowTitle(std::string_view title, bool readOnly) {
  std::string out(title);
  if (!readOnly) return out;
  const std::size_t at = out.size() >= 2 ? out.size() - 2 : 0;
  out.insert(at, kReadOnlyTitle.view());
  return out;
}

EntrySession::EntrySession(Workspace& workspace, const EntryParams& params, const TerminSatz& caller,
                           const KindOptions& kind)
    : params_(params), isNew_(params.title == TitleNew()) {
  flags_.Clear();
  if (params_.loadFromCaller) {
    base_ = caller;
  } else {
    bool termin = false;
    if (isNew_) {
      if (kind.auswahl == 'J')
        // Unasked (kNone) the screen around it gives up before the kind is used.
        termin = EnvAskYesNo(workspace, kKindQuestion, kind.vorgabe == 'K', kKindQuestionTopic) ==
                 toolkit::Answer::kNein;
      else
        termin = kind.vorgabe == 'T';
    }
    // NewTerminSatz zeroes the comments along with everything it does not set.
    base_ = NewTerminSatz(std::string_view(params_.defaultDate).substr(0, kDatumMax), termin);
  }
  // The form is built on the edit copy; its kind decides the prompts before the first pass.
  edit_ = base_;
}

void EntrySession::BeginPass() {
  edit_ = base_;
  // A memo pass gives no grade-goal message; the grade it carried over is still the first one
  // when the form ends the next time, so the memory of "no grade yet" stays across it.
  if (!afterMemo_) noteWasZero_ = edit_.Note() == 0;
  afterMemo_ = false;
}

std::string_view EntrySession::EndFields(EntryExit exit) {
  if (exit == EntryExit::kEsc) return {};
  afterMemo_ = exit == EntryExit::kMemo;
  std::string_view message;
  if (!Search() && exit != EntryExit::kMemo && noteWasZero_ && edit_.Note() != 0)
    message = GradeGoalMessage(edit_.WunschNote(), edit_.Note());
  base_ = edit_;
  return message;
}

TakeOverResult EntrySession::TakeOver(EntryExit exit, TerminSatz& caller) {
  TakeOverResult r;
  if (exit != EntryExit::kEsc && exit != EntryExit::kDone && !params_.readOnly) {
    r.result = 1;
    ApplyKindMarker(base_);
    caller = base_;
  } else {
    r.result = 0;
    r.readOnlyHint = params_.readOnly && exit == EntryExit::kAccept;
  }
  r.goOn = exit == EntryExit::kMemo || exit == EntryExit::kTakeOver ||
           exit == EntryExit::kFirst || exit == EntryExit::kLast;
  result_ = r.result;
  return r;
}

}  // namespace termello::records
