// The field layout of the record entry screen (see record_entry_form.hpp).
#include "records/record_entry_form.hpp"

#include <cstdio>
#include <vector>

#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "records/names_tables.hpp"
#include "records/record_entry_names.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::records {

using platform::Cp437;
using toolkit::EntryField;
using toolkit::EntryScreen;
using toolkit::Picture;

namespace {

// Lays out the fields of the full form and of the short search form and ties each to the record.
// The ties are small lambdas that read and write the TerminSatz directly, so no value is kept
// here; they capture references, and the record and the names tables must outlive the form.
// Helpers shared by both forms add the subject, date and grade fields, and Numbered gives a field
// its number, help topic and colour. BuildFullForm reads the record's kind once, so the kind must
// be settled before it is called.
constexpr auto kKindPrompt = Cp437("         »         «");
constexpr auto kPromptFach = Cp437("Fach-Bez.:");
constexpr auto kPromptTmBez = Cp437("Tm.Bez.:");
constexpr auto kPromptJahr = Cp437("Jahr-Nr. :");
constexpr auto kPromptDatum = Cp437("Datum    :");
constexpr auto kPromptNote = Cp437("Note     :");
constexpr auto kPromptLehrer = Cp437("Lehrer :");
constexpr auto kPromptThemen = Cp437("Themen   :");
constexpr auto kPromptHilfs = Cp437("Hilfsmtl.:");
constexpr auto kPromptTestTyp = Cp437("Test-Typ  :");
constexpr auto kPromptGewicht = Cp437("Gewichtung:");
// The three blanks leave room for the digit: the prompt starts at column 46 and the input stands
// at 58, on the middle blank. The other weeks prompt has the same length for the same reason.
constexpr auto kPromptLernZeit = Cp437("Lernzeitr.:   Woche(n)");
constexpr auto kPromptWarnZeit = Cp437("Warnzeitr.:   Woche(n)");
constexpr auto kPromptWunsch = Cp437("WunschNote:");
constexpr auto kPromptKomm = Cp437("Kommentare:");
constexpr auto kPromptFarbe = Cp437("Farbe     :");
constexpr auto kPromptSatzNr = Cp437("Satz-Nr   :");

constexpr toolkit::ColourPair kFieldColour{0x3F, 0x07};
constexpr toolkit::ColourPair kDueColour{0x4F, 0x7F};
constexpr std::string_view kRealPicture = "9.99";
constexpr int kNameWidth = 20;
constexpr int kChoiceWidth = 10;

// The member pointers let one helper serve each text field; the record is held by reference.
toolkit::TextAccess TextOf(TerminSatz& r, std::string (TerminSatz::*get)() const,
                           void (TerminSatz::*set)(std::string_view)) {
  // The text goes through a std::string: a field's empty text may be a view without storage,
  // which the record's byte copy must not be handed.
  return {[&r, get] { return (r.*get)(); },
          [&r, set](std::string_view v) { (r.*set)(std::string(v)); }};
}

toolkit::RealAccess RealOf(TerminSatz& r, long double (TerminSatz::*get)() const,
                           void (TerminSatz::*set)(long double)) {
  return {[&r, get] { return (r.*get)(); }, [&r, set](long double v) { (r.*set)(v); }};
}

// The cast keeps the low eight bits, so 300 would be stored as 44. The range given to the
// NumberValue must therefore stay within 255; the two callers end at 99 and 9.
toolkit::NumberAccess ByteOf(std::uint8_t& b) {
  return {[&b] { return static_cast<long long>(b); },
          [&b](long long v) { b = static_cast<std::uint8_t>(v); }};
}

// A choice of an index into a names table that is read as it stands (the names screen may have
// changed it since the last call).
std::function<std::string(int)> NameCycle(std::uint8_t& index, const std::array<NameEntry, kNameCount>& table) {
  // Step 0 only reads; another step moves the index and writes it to the record.
  return [&index, &table](int step) -> std::string {
    const int n = static_cast<int>(kNameCount);
    int i = index;
    if (step != 0) {
      // In C++ the remainder of a negative number is negative, so n is added: from 0, step -1
      // gives (-1 + n) % n = n - 1, the last name. An index beyond the table starts again at 0.
      i = i < n ? ((i + step) % n + n) % n : 0;
      index = static_cast<std::uint8_t>(i);
    }
    // An index beyond the table shows as empty text and stays in the record until the user steps.
    return i < n ? table[static_cast<std::size_t>(i)].str() : std::string();
  };
}

// Sets the standard colour, so a caller that wants another one must assign it afterwards.
EntryField& Numbered(EntryField& f, int no) {
  f.id = no;
  f.helpTopic = no;
  f.colour = kFieldColour;
  return f;
}

// The choice writes the subject's byte alone; teacher and colour follow through the form's
// onChange hook in RecordEntry.
EntryField& AddFach(EntryScreen& s, TerminSatz& r, const NamesTables& names, int px, int py,
                    std::string_view prompt, int x, int y) {
  return Numbered(s.AddChoice(px, py, prompt, x, y, kNameWidth,
                              NameCycle(r.bytes[wo::kFach], names.fach), kFieldFach),
                  kFieldFach);
}

EntryField& AddDatum(EntryScreen& s, TerminSatz& r, int px, int py, int x, int y) {
  return Numbered(s.AddDate(px, py, kPromptDatum, x, y,
                            TextOf(r, &TerminSatz::Datum, &TerminSatz::SetDatum),
                            toolkit::kDatePicture, kFieldDatum),
                  kFieldDatum);
}

EntryField& AddNote(EntryScreen& s, TerminSatz& r, int px, int py, int x, int y) {
  return Numbered(s.AddReal(px, py, kPromptNote, x, y,
                            RealOf(r, &TerminSatz::Note, &TerminSatz::SetNote), kRealPicture, 0, 6,
                            kFieldNote),
                  kFieldNote);
}

}  // namespace

// Centred by rows: 25 rows and 80 columns give top 5, bottom 20, left 5 and right 75. The division
// rounds down, so 50 rows give 17 and 33, one row more.
toolkit::Rect EntryWindowRect(int rows, int columns) {
  const int top = (rows - 15) / 2;
  return {5, top, columns - 5, rows - top};
}

// Only the rows are adapted, the columns are fixed: 25 rows give top 7 and bottom 18.
toolkit::Rect MemoWindowRect(int rows) {
  const int top = (rows - 10) / 2;
  return {9, top, 72, rows - top};
}

std::string MemoStatusText(int line, int column, std::size_t length) {
  // Multiplied before dividing, as the integer quotient would otherwise be 0 for a memo not yet
  // full. A text of kKommentarLength - 2 characters counts as 100%.
  const std::size_t share = length * 100 / (kKommentarLength - 2);
  char buf[64];
  std::snprintf(buf, sizeof buf, " Zeile: %-3d Spalte: %-3d %3zu%% ", line, column, share);
  return buf;
}

// Protected fields get the same colour as the others, so teacher and colour do not stand out as
// locked.
toolkit::EntryColours RecordEntryColours() {
  toolkit::EntryColours c = toolkit::StandardEntryColours();
  c.field = kFieldColour;
  c.protectedField = kFieldColour;
  return c;
}

// Due means today or later: on 10 March, 10 March gives true and 9 March false. A text that is no
// date, such as that of a record without one, gives false.
bool IsDueDate(const std::string& datum, platform::Clock& clock) {
  const auto day = toolkit::DateTextToDayNumber(datum);
  if (!day) return false;
  const platform::DateTime now = clock.Now();
  const toolkit::Date today{now.day, now.month, now.year};
  return *day >= toolkit::DayNumber(today);
}

void BuildFullForm(EntryScreen& s, TerminSatz& r, const KindOptions& kind, const NamesTables& names, bool due) {
  // The kind field below is protected, so the user cannot switch the kind under a form laid out
  // for the other one.
  const bool termin = r.IstTermin();

  // The prompt only draws the brackets: from column 22 they fall on 31 and 41, and the seven
  // characters between them start at 33.
  EntryField& art = Numbered(
      s.AddChoice(22, 1, kKindPrompt, 33, 1, 7,
                  [&r](int step) -> std::string {
                    if (step != 0) r.SetIstTermin(!r.IstTermin());
                    return std::string(KindName(r.IstTermin()));
                  },
                  kFieldKind),
      kFieldKind);
  art.picture = Picture("XXXXXXX");
  art.isProtected = true;
  art.hidden = kind.auswahl == 'N';

  AddFach(s, r, names, 3, 2, termin ? std::string_view(kPromptTmBez) : std::string_view(kPromptFach),
          14, 2);

  EntryField& jahr = Numbered(s.AddField(3, 4, kPromptJahr, 14, 4, Picture("9"),
                                         std::make_unique<toolkit::NumberValue>(
                                             ByteOf(r.bytes[wo::kJahrNr]), 1, 99),
                                         kFieldJahrNr),
                              kFieldJahrNr);
  // Hidden fields are still added, so the positions and field numbers are the same for both kinds.
  jahr.hidden = termin;

  AddDatum(s, r, 3, 6, 14, 6);

  EntryField& note = AddNote(s, r, 3, 8, 14, 8);
  note.hidden = termin;
  // Must follow AddNote, which sets the standard colour. `due` was judged when the screen opened,
  // so changing the date on the form does not recolour the grade.
  if (due) note.colour = kDueColour;

  EntryField& lehrer = Numbered(
      s.AddChoice(3, 11, kPromptLehrer, 14, 11, kNameWidth,
                  NameCycle(r.bytes[wo::kLehrer], names.lehrer), kFieldLehrer),
      kFieldLehrer);
  // The teacher has an index of its own in the record, but as the field is protected it moves with
  // the subject only.
  lehrer.isProtected = true;
  lehrer.hidden = termin;

  Numbered(s.AddString(3, 13, kPromptThemen, 14, 13,
                       TextOf(r, &TerminSatz::Themen, &TerminSatz::SetThemen),
                       Picture::AnyOf(kTextMax), kFieldThemen),
           kFieldThemen);

  EntryField& hilfs = Numbered(
      s.AddString(3, 15, kPromptHilfs, 14, 15,
                  TextOf(r, &TerminSatz::Hilfsmittel, &TerminSatz::SetHilfsmittel),
                  Picture::AnyOf(kTextMax), kFieldHilfsmittel),
      kFieldHilfsmittel);
  hilfs.hidden = termin;

  EntryField& typ = Numbered(s.AddChoiceList(46, 2, kPromptTestTyp, 58, 2, kChoiceWidth,
                                             r.bytes[wo::kTestTyp], TestTypNames(),
                                             kFieldTestTyp),
                             kFieldTestTyp);
  typ.hidden = termin;

  EntryField& gewicht = Numbered(s.AddChoiceList(46, 4, kPromptGewicht, 58, 4, kChoiceWidth,
                                                 r.bytes[wo::kGewichtung], GewichtungNames(),
                                                 kFieldGewichtung),
                                 kFieldGewichtung);
  gewicht.hidden = termin;

  // Both kinds keep their weeks in the same byte; only the prompt differs. The range ends at 9
  // because the picture has one digit.
  Numbered(s.AddField(46, 6,
                      termin ? std::string_view(kPromptWarnZeit) : std::string_view(kPromptLernZeit),
                      58, 6, Picture("9"),
                      std::make_unique<toolkit::NumberValue>(ByteOf(r.bytes[wo::kZeitraum]), 1, 9),
                      kFieldZeitraum),
           kFieldZeitraum);

  EntryField& wunsch = Numbered(
      s.AddReal(46, 8, kPromptWunsch, 58, 8,
                RealOf(r, &TerminSatz::WunschNote, &TerminSatz::SetWunschNote), kRealPicture, 0,
                6, kFieldWunschNote),
      kFieldWunschNote);
  wunsch.hidden = termin;

  // Without a procedure of its own the memo field ends the form; the input loop opens the memo.
  Numbered(s.AddNested(46, 11, kPromptKomm, 58, 11, nullptr, kFieldMemo), kFieldMemo);

  // Not a NameCycle, as the lookup has two stages: the record's index picks an entry of
  // names.farben, and FarbName turns that entry into text.
  EntryField& farbe = Numbered(
      s.AddChoice(46, 13, kPromptFarbe, 58, 13, kChoiceWidth,
                  [&r, &names](int step) -> std::string {
                    std::uint8_t i = r.Farbe();
                    if (step != 0) {
                      const int n = static_cast<int>(kNameCount);
                      i = static_cast<std::uint8_t>(i < n ? ((i + step) % n + n) % n : 0);
                      r.SetFarbe(i);
                    }
                    // Guards the array access below against an index beyond the table, which shows
                    // as empty text.
                    if (i >= kNameCount) return {};
                    return FarbName(names.farben[i]);
                  },
                  kFieldFarbe),
      kFieldFarbe);
  farbe.isProtected = true;

  EntryField& satz = Numbered(
      s.AddField(46, 15, kPromptSatzNr, 58, 15, Picture("9999"),
                 std::make_unique<toolkit::NumberValue>(
                     toolkit::NumberAccess{[&r] { return static_cast<long long>(r.SatzNr()); },
                                           [&r](long long v) {
                                             r.SetSatzNr(static_cast<std::int32_t>(v));
                                           }},
                     1, 2000),
                 kFieldSatzNr),
      kFieldSatzNr);
  // For display only: AddWorking stores everything but SatzNr, so a number typed here would not
  // reach the database.
  satz.isProtected = true;
}

// Fields that do not serve the search are absent here, not hidden, so positions differ from the
// full form while the field numbers stay the same.
void BuildSearchForm(EntryScreen& s, TerminSatz& r, const KindOptions& kind, const NamesTables& names) {
  AddFach(s, r, names, 20, 6, kPromptFach, 31, 6);
  AddDatum(s, r, 20, 8, 31, 8);
  // With auswahl 'N', for example, the grade is offered only if vorgabe is 'K'.
  if (kind.auswahl == 'J' || kind.vorgabe == 'K') AddNote(s, r, 20, 10, 31, 10);
}

}  // namespace termello::records
