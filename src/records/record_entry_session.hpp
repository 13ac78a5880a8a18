// The record entry screen's state and the logic of its input loop, apart from the screen: the two
// working copies, the once-only flags, the opening (defaults and the kind question) and what each
// pass of the input loop does after the form has ended.
//
// Contract:
// - The session is opened with the six call parameters of RecordEntry. Opening copies the
//   caller's record (load from caller) or starts from the defaults of a new record (the default
//   date, else "01.01.1980"; zeroed comments); a new screen (title " > NEU < ") decides the kind
//   by the kind question (Auswahl J: "^ Klausur anlegen ?^^(sonst Termin)", Ja preselected when
//   Vorgabe is K, help topic 65) or by Vorgabe (Auswahl N).
// - A pass: BeginPass copies the base copy into the edit copy (the copy the fields are bound to)
//   and remembers whether Note is 0. The form runs. EndFields(exit) copies the edit copy back
//   unless the exit was Esc, and gives the grade-goal message when the pass gave the first grade
//   (not in search mode, not for the memo command; a memo pass keeps the memory of "no grade
//   yet" for the next pass, so that a first grade typed before the memo is still greeted). The memo (if any) edits the base copy's
//   Kommentare. TakeOver(exit, caller) then decides the pass's result: for every exit but Esc
//   (and the done command) on a writable database the kind marker is applied to the base copy,
//   the base copy goes to the caller and the result is 1; else 0, with the read-only hint after
//   an accepting exit. It answers whether the loop goes on (memo, Alt+B, Ctrl+PgUp, Ctrl+PgDn).
#pragma once

#include <string>
#include <string_view>

#include "records/record_entry_checks.hpp"
#include "records/termin_satz.hpp"

namespace termello::records {

struct Workspace;

// How a pass of the form ended.
enum class EntryExit {
  kEsc,       // cancel
  kAccept,    // Ctrl+Enter, Ctrl+K Ctrl+D, Ctrl+K Ctrl+Q
  kDone,      // any other end of the form: no take-over, the loop ends (no key of this form
              // gives it: Ctrl+Enter and the Ctrl+K pairs are the toolkit's done command and accept)
  kMemo,      // the nested-field command (field 12)
  kTakeOver,  // Alt+B
  kFirst,     // Ctrl+PgUp
  kLast,      // Ctrl+PgDn
};

struct EntryParams {
  bool loadFromCaller = false;
  std::string title;
  bool readOnly = false;
  bool search = false;
  std::string defaultDate;  // at most 40 characters
};

// The three titles the record operations pass.
std::string_view TitleNew();     // " > NEU < "
std::string_view TitleEdit();    // " > Edit < "
std::string_view TitleSearch();  // " > Suchen < "
// The window title: " / Nur Lese-Modus !" before the title's last two characters when read only.
std::string WindowTitle(std::string_view title, bool readOnly);

// "Nur Lese-Modus,^^ KEINE Änderungen möglich !"
std::string_view ReadOnlyMessage();

struct TakeOverResult {
  int result = 0;             // 1 when the record went to the caller
  bool readOnlyHint = false;  // show ReadOnlyMessage()
  bool goOn = false;          // the loop shows the form again
};

class EntrySession {
 public:
  // A new record without one from the caller asks its kind through the workspace's dialogs.
  EntrySession(Workspace& workspace, const EntryParams& params, const TerminSatz& caller,
               const KindOptions& kind);

  const EntryParams& Params() const { return params_; }
  bool IsNew() const { return isNew_; }
  bool Search() const { return params_.search; }
  TerminSatz& Base() { return base_; }
  TerminSatz& Edit() { return edit_; }
  OnceFlags& Flags() { return flags_; }

  void BeginPass();
  // Step 3 of a pass; the returned grade-goal message is empty when none is due.
  std::string_view EndFields(EntryExit exit);
  // Step 5 and 6 of a pass.
  TakeOverResult TakeOver(EntryExit exit, TerminSatz& caller);
  int Result() const { return result_; }

 private:
  EntryParams params_;
  bool isNew_ = false;
  TerminSatz base_;
  TerminSatz edit_;
  OnceFlags flags_;
  bool noteWasZero_ = true;
  bool afterMemo_ = false;  // the last pass ended with the memo command
  int result_ = 0;
};

}  // namespace termello::records
