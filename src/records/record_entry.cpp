// The record entry screen's set-up and input loop (see record_entry.hpp); the layout is in
// record_entry_form.cpp, the checks in record_entry_checks.cpp, the copies in
// record_entry_session.cpp.
#include "records/record_entry.hpp"

#include <memory>
#include <span>
#include <string>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "records/entry_help_line.hpp"
#include "records/record_entry_env.hpp"
#include "records/record_entry_form.hpp"
#include "records/workspace.hpp"
#include "toolkit/entry_screen.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/memo_editor.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"

namespace termello::records {

using platform::Cp437;
namespace key = platform::key;

namespace {

// Runs one entry screen from set-up to result. RecordEntry builds a memo window and a form over
// the session's edit copy, then loops: form.Run ends with a command, ExitOf turns it into an
// EntryExit, and the session takes the fields over. The form's hooks work inside Run and show the
// help line on entering a field, the hints on leaving it and the required-field check at the end.
// The loop goes on until TakeOver says otherwise, and the caller gets the session's Result.
enum : int {
  kCmdTakeOver = toolkit::kCmdUser + 1,  // Alt+B
  kCmdFirstField = toolkit::kCmdUser + 2,  // Ctrl+PgUp
  kCmdLastField = toolkit::kCmdUser + 3,   // Ctrl+PgDn
};

constexpr auto kBottomHeader = Cp437(" Maske mit STRG + ENTER abschließen ! ");
constexpr auto kMemoTitle = Cp437(" Bemerkungen ");
constexpr int kMemoStatusColumn = 27;

// A command without a case here falls to kDone, so a new command added in RecordEntry needs its
// own case, and a place in Checked if it must not pass with a required field empty.
EntryExit ExitOf(int command) {
  switch (command) {
    case toolkit::kCmdQuit: return EntryExit::kEsc;
    case toolkit::kCmdDone: return EntryExit::kAccept;
    case toolkit::kCmdNested: return EntryExit::kMemo;
    case kCmdTakeOver: return EntryExit::kTakeOver;
    case kCmdFirstField: return EntryExit::kFirst;
    case kCmdLastField: return EntryExit::kLast;
    default: return EntryExit::kDone;
  }
}

// The commands that run the acceptance check: the accepting ones and the two field jumps.
bool Checked(int command) {
  // Esc, Alt+B and the memo command are left out, so they end the form even while a required field
  // is empty.
  return command == toolkit::kCmdDone || command == kCmdFirstField || command == kCmdLastField;
}

// The hint, and the program's end asked for; the screen then gives up (result 0).
void CannotBuild(Workspace& workspace, int status) {
  std::string text = std::string(Cp437("^ "));
  // A status without a text of its own falls back to the text for insufficient memory, so the hint
  // is not an empty box.
  const std::string_view what = toolkit::status::StatusText(status);
  text += what.empty() ? toolkit::status::StatusText(toolkit::status::kInsufficientMemory) : what;
  EnvShowHint(workspace, text);
  EnvAskForEnd(workspace, 1);
}

// Memo and form have separate command tables, so each goes through here. The help procedure keeps
// a reference to the workspace, which must outlive the table.
void InstallHooks(Workspace& workspace, toolkit::CommandTable& table) {
  table.hooks = workspace.entry.dialogs.idleHooks;
  table.helpProc = [&workspace](int topic) { EnvShowHelpTopic(workspace, topic); };
}

// The first or last field the cursor may enter.
int EdgeField(const toolkit::EntryScreen& form, bool last) {
  // k counts the steps from the chosen edge: with 5 fields and `last`, i runs 4, 3, 2, 1, 0.
  const int n = form.FieldCount();
  for (int k = 0; k < n; ++k) {
    const int i = last ? n - 1 - k : k;
    if (form.Field(i).Enterable()) return i;
  }
  return -1;
}

}  // namespace

int RecordEntry(Workspace& workspace, bool loadFromCaller, TerminSatz& record, std::string_view title,
                bool readOnly, bool search, std::string_view defaultDate) {
  EntryParams params;
  params.loadFromCaller = loadFromCaller;
  params.title = std::string(title);
  params.readOnly = readOnly;
  params.search = search;
  // A longer date text is cut to kDatumMax characters; an empty one stays empty.
  params.defaultDate = std::string(defaultDate.substr(0, kDatumMax));
  // Field 4 warns of a date still to come, judged by the record as the caller handed it in; a
  // new record has no date yet.
  const bool due = loadFromCaller && !search && IsDueDate(record.Datum(), workspace.Clock());

  // The session comes before the form, because BuildFullForm reads the record's kind from the edit
  // copy to choose prompts and hidden fields.
  EntrySession session(workspace, params, record, workspace.entry.kind);

  const auto& dialogs = workspace.entry.dialogs;
  // The pointer is not used again: holding it keeps the help set up until this function returns,
  // by whichever path.
  const std::shared_ptr<void> help = dialogs.openHelp ? dialogs.openHelp() : nullptr;
  // The kind question or the help could not be set up: the end is asked for, nothing is entered.
  if (EnvEndAskedFor(workspace)) return 0;
  toolkit::Input().ShowMouse(true);

  toolkit::Screen& screen = toolkit::TheScreen();

  toolkit::MemoEditor memo;
  int status = memo.Init(MemoWindowRect(screen.Rows()), toolkit::kDoubleFrame);
  if (status != toolkit::status::kOk) {
    CannotBuild(workspace, status);
    return 0;
  }
  memo.SetHeader(kMemoTitle);
  InstallHooks(workspace, memo.Commands());
  // Unlike the form, the memo needs no silent variant for a search: BuildSearchForm adds no memo
  // field, so the loop does not open the memo there.
  memo.errorProc = [&workspace](std::string_view message) { EnvFieldErrorHint(workspace, message); };
  memo.helpTopic = kFieldMemo;
  memo.statusColumn = kMemoStatusColumn;
  memo.statusText = [](const toolkit::MemoEditor& m) {
    return MemoStatusText(m.Line(), m.Column(), m.Length());
  };

  // Declared after the session and so destroyed before it: the hooks and the field accessors hold
  // references into the session.
  toolkit::EntryScreen form;
  status = form.Init(EntryWindowRect(screen.Rows(), screen.Columns()), toolkit::kDoubleFrame,
                     RecordEntryColours());
  if (status != toolkit::status::kOk) {
    CannotBuild(workspace, status);
    return 0;
  }
  form.SetHeader(WindowTitle(title, readOnly));
  form.SetBottomHeader(kBottomHeader);
  InstallHooks(workspace, form.Commands());
  // These keys end form.Run with their command; the two field jumps are made at the foot of the
  // loop, after the take-over.
  form.Commands().Add(kCmdTakeOver, key::Alt('B'));
  form.Commands().Add(kCmdFirstField, key::kCtrlPgUp);
  form.Commands().Add(kCmdLastField, key::kCtrlPgDn);
  if (search) {
    form.errorProc = [](std::string_view) {};  // field messages stay silent while searching
  } else {
    form.errorProc = [&workspace](std::string_view message) { EnvFieldErrorHint(workspace, message); };
  }

  TerminSatz& edit = session.Edit();
  form.onEnter = [](toolkit::EntryScreen& s, int i) { ShowEntryHelpLine(s.Field(i).id); };
  form.onExit = [&workspace, &session](toolkit::EntryScreen& s, int i) {
    if (session.IsNew() && !session.Search()) {
      for (std::string_view hint : PlausibilityHints(s.Field(i).id, session.Edit(), session.Flags()))
        EnvShowHint(workspace, hint);
    }
    // The hints only inform, so the result is true whether or not one was shown.
    return true;
  };
  // All three are indexes: choosing subject 7 sets teacher and colour to 7 as well. The redraw
  // shows the two fields that changed without being entered.
  form.onChange = [&edit](toolkit::EntryScreen& s, int i) {
    if (s.Field(i).id != kFieldFach) return;
    // Teacher and colour always follow the subject.
    edit.SetLehrer(edit.Fach());
    edit.SetFarbe(edit.Fach());
    s.Redraw();
  };
  form.onEnd = [&workspace, &session](toolkit::EntryScreen& s, int command) {
    if (session.Search() || !Checked(command)) return true;
    const int missing = MissingRequiredField(session.Edit());
    if (missing < 0) return true;
    EnvShowHint(workspace, MissingFieldMessage());
    // MissingRequiredField gives a field number, while SetCurrent wants a position in the form,
    // hence the lookup.
    const int at = FieldIndex(s, missing);
    if (at >= 0) s.SetCurrent(at);
    return false;
  };

  if (search) BuildSearchForm(form, edit, workspace.entry.kind, workspace.names);
  else BuildFullForm(form, edit, workspace.entry.kind, workspace.names, due);
  form.Draw();

  for (;;) {
    session.BeginPass();
    form.Redraw();
    const int command = form.Run();
    const EntryExit exit = ExitOf(command);
    const std::string_view goal = session.EndFields(exit);
    if (!goal.empty()) EnvShowHint(workspace, goal);
    if (exit == EntryExit::kMemo && form.Current() >= 0 &&
        form.Field(form.Current()).id == kFieldMemo) {
      ShowMemoHelpLine();
      // The remarks are edited in place in the session's base record, not in the edit copy, and
      // before TakeOver runs for this exit.
      memo.Edit(std::span<std::uint8_t>(session.Base().Kommentare(), kKommentarLength));
      ClearEntryHelpLine();
    }
    const TakeOverResult r = session.TakeOver(exit, record);
    if (r.readOnlyHint) EnvShowHint(workspace, ReadOnlyMessage());
    if (!r.goOn) break;
    // The jump is set after the take-over and holds for the next pass.
    if (exit == EntryExit::kFirst) form.SetCurrent(EdgeField(form, false));
    if (exit == EntryExit::kLast) form.SetCurrent(EdgeField(form, true));
  }

  toolkit::Input().ShowMouse(false);
  form.Erase();
  return session.Result();
}

}  // namespace termello::records
