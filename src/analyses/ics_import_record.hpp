// The record an imported event becomes: its subject, kind, test type, topic and weeks, and the
// defaults a new record gets on the entry screen for the rest.
//
// Contract (texts come in UTF-8 and are stored in CP437, a character without a CP437 byte as "?"):
// - Kind: an exam when a CATEGORIES value or a word of SUMMARY is one of the exam words
//   (Klausur, Klassenarbeit, Schulaufgabe, Test, Kurztest, Prüfung, Stegreifaufgabe, Ex, Exam,
//   Mündlich; without regard to case), with the test type of the first such word (Test,
//   Kurztest, Mündlich or Prüfung); or when the DESCRIPTION has a line "Test-Typ: NAME" (as the
//   export writes), whose type then holds. Otherwise an appointment (CATEGORIES "Termin" too).
// - Subject: the candidates in order are the CATEGORIES values, the SUMMARY's head before its
//   first ":", and the SUMMARY's words, kind words left out (matching: ics_import_subjects.hpp).
//   None found: the fallback subject (--fach) when there is one, else no record.
// - Topic (Themen): the SUMMARY without the head or word that named the subject and without the
//   kind words, separators at its ends dropped; when nothing is left, the first line of
//   DESCRIPTION that is not one of the export's labelled lines ("Test-Typ:", "Note:",
//   "Lehrer:", "Hilfsmittel:", "Firma(Ort):"). Cut to the field's 20 characters.
// - Weeks (Zeitraum): the alarm's weeks, at most 9; without an alarm the default weeks.
// - The comments (Kommentare): the DESCRIPTION's lines but the labelled ones, as far as the memo
//   holds them; an exam's "Hilfsmittel:" line gives its Hilfsmittel.
// - The rest as a new record on the entry screen: JahrNr 1, Lehrer and Farbe = Fach, an
//   appointment's TestTyp 1, Gewichtung, Note and WunschNote 0; the kind marker as on accepting.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "analyses/ics_import_events.hpp"
#include "analyses/ics_import_subjects.hpp"
#include "records/names_tables.hpp"
#include "records/termin_satz.hpp"

namespace termello::analyses {

struct IcsRecordRules {
  const records::NamesTables* names = nullptr;
  const IcsSubjectTable* user = nullptr;
  std::size_t fallbackSubject = 0;  // 0: events without a subject are not stored
  int defaultWeeks = 1;             // 1..9
};

// The working record of an event; nothing when its subject cannot be found.
std::optional<records::TerminSatz> RecordOfEvent(const IcsImportEvent& event, const IcsRecordRules& rules);

// The line that names an event in the import's messages (CP437): its date and SUMMARY.
std::string EventLabel(const IcsImportEvent& event);

}  // namespace termello::analyses
