// From an imported event to its working record (see ics_import_record.hpp).
#include "analyses/ics_import_record.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/cp437.hpp"
#include "records/record_entry_names.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {

namespace {

using platform::Cp437;

// These numbers go straight into the record through SetTestTyp and are also indexes for
// records::TestTypName. They start at 1 because 0 is what a Kind carries when the event is no
// exam.
constexpr std::uint8_t kTypTest = 1;
constexpr std::uint8_t kTypKurztest = 2;
constexpr std::uint8_t kTypMuendlich = 3;
constexpr std::uint8_t kTypPruefung = 4;
constexpr int kMaxWeeks = 9;
// The memo holds its text and the closing byte 0x1A; the editor keeps two places free.
constexpr std::size_t kMemoText = records::kKommentarLength - 2;
constexpr char kMemoEnd = 0x1A;

// The event texts are CP437 by the time they are compared, so words with umlauts must be CP437
// too; a plain UTF-8 literal would not match. KindWords keeps views on these two, so they have to
// live as long as its table.
constexpr auto kPruefungWord = Cp437("prüfung");
constexpr auto kMuendlichWord = Cp437("mündlich");

struct KindWord {
  std::string_view word;  // CP437, folded
  std::uint8_t testTyp;
};

const std::vector<KindWord>& KindWords() {
  // Entries are lower case because they meet the folded form of a word, and a whole word has to be
  // equal: "Klausur" matches, "Matheklausur" does not.
  static const std::vector<KindWord> words = {
      {"klausur", kTypTest},       {"klassenarbeit", kTypTest},    {"schulaufgabe", kTypTest},
      {"test", kTypTest},          {"exam", kTypTest},             {"kurztest", kTypKurztest},
      {"stegreifaufgabe", kTypKurztest}, {"ex", kTypKurztest},     {kPruefungWord, kTypPruefung},
      {kMuendlichWord, kTypMuendlich},
  };
  return words;
}

std::optional<std::uint8_t> KindWordType(std::string_view cp437) {
  const std::string folded = FoldCase(cp437);
  for (const KindWord& k : KindWords())
    if (folded == k.word) return k.testTyp;
  return std::nullopt;
}

// "Termin" gives no test type, so it never makes an exam. Like the kind words it is passed over as
// a subject and left out of the topic.
bool IsTerminWord(std::string_view cp437) { return FoldCase(cp437) == "termin"; }

// Bytes from 0x80 up count as letters so that CP437 umlauts do not split a word. The cast matters
// where char is signed: such a byte would otherwise be negative.
bool IsWordByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0x80;
}

// The text as runs of word bytes and runs of the rest, in order.
struct Piece {
  std::string text;
  bool word;
};
// Word and other pieces alternate, and joined together they give the input again; SubjectOf and
// TopicOf rely on that when they leave out a piece and join the rest. "Ma: Test 2" becomes "Ma",
// ": ", "Test", " ", "2".
std::vector<Piece> Pieces(std::string_view s) {
  std::vector<Piece> out;
  for (const char c : s) {
    const bool w = IsWordByte(c);
    if (out.empty() || out.back().word != w) out.push_back({std::string(), w});
    out.back().text += c;
  }
  return out;
}

// The two ends follow different rules. In front everything goes that is no word byte, bracket or
// double quote; at the back only blanks, control bytes and : - , ; / go. So "- Kapitel 3!" becomes
// "Kapitel 3!" and keeps its exclamation mark.
std::string TrimSeparators(std::string_view s) {
  auto separator = [](char c) { return !IsWordByte(c) && c != '(' && c != ')' && c != '"'; };
  while (!s.empty() && separator(s.front())) s.remove_prefix(1);
  // Without the cast a final CP437 letter such as an umlaut would be negative where char is
  // signed, and would be cut off as a blank.
  while (!s.empty() && (static_cast<unsigned char>(s.back()) <= ' ' || s.back() == ':' || s.back() == '-' ||
                        s.back() == ',' || s.back() == ';' || s.back() == '/'))
    s.remove_suffix(1);
  return std::string(s);
}

// Control bytes, tabs and line breaks count as blanks. Leading ones vanish and a run becomes one
// space, but a single space can stay at the end; TopicOf trims after this call for that reason.
std::string CollapseBlanks(std::string_view s) {
  std::string out;
  for (const char c : s) {
    const bool blank = static_cast<unsigned char>(c) <= ' ';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

std::vector<std::string> Lines(std::string_view s) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  // With <= the part behind the last line break is a line too, even when it is empty. The empty
  // lines this leaves at the end are dropped below, while those between texts stay and keep the
  // paragraphs of the memo apart.
  while (pos <= s.size()) {
    std::size_t end = s.find('\n', pos);
    if (end == std::string_view::npos) end = s.size();
    std::string line(s.substr(pos, end - pos));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    out.push_back(line);
    pos = end + 1;
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The export's labelled lines of DESCRIPTION: their label and value.
std::optional<std::pair<std::string, std::string>> Labelled(const std::string& line) {
  static const std::array<std::string_view, 5> labels = {"Test-Typ", "Note", "Lehrer", "Hilfsmittel", "Firma(Ort)"};
  for (const std::string_view label : labels) {
    // The label must open the line, in exactly this spelling, with the colon right behind it.
    if (line.size() > label.size() + 1 && line.compare(0, label.size(), label) == 0 && line[label.size()] == ':')
      return std::make_pair(std::string(label), TrimSeparators(std::string_view(line).substr(label.size() + 1)));
  }
  return std::nullopt;
}

struct Texts {
  std::vector<std::string> categories;
  std::string summary;
  std::vector<std::string> lines;  // DESCRIPTION
};

// The one place where UTF-8 turns into CP437; all later matching, cutting and storing works on
// these bytes, one per character. DESCRIPTION lines keep their inner blanks because the memo takes
// them as they are.
Texts Cp437Texts(const IcsImportEvent& e) {
  Texts t;
  for (const std::string& c : e.categories) t.categories.push_back(CollapseBlanks(platform::Utf8ToCp437(c)));
  t.summary = CollapseBlanks(platform::Utf8ToCp437(e.summary));
  for (const std::string& line : Lines(e.description)) t.lines.push_back(platform::Utf8ToCp437(line));
  return t;
}

struct Kind {
  bool exam = false;
  std::uint8_t testTyp = 0;
};

// Three passes in falling rank: a "Test-Typ" line with a known name, then the kind words, then a
// "Test-Typ" line whose name is unknown, which still makes an exam, of type kTypTest. With none of
// them the event is an appointment.
Kind KindOf(const Texts& t) {
  // The export names the test type itself; a kind word only says which type it usually is.
  for (const std::string& line : t.lines) {
    const auto l = Labelled(line);
    if (!l || l->first != "Test-Typ") continue;
    for (std::uint8_t i = 1; i < records::kTestTypCount; ++i)
      if (FoldCase(records::TestTypName(i)) == FoldCase(l->second)) return {true, i};
  }
  // CATEGORIES values stand before the words of SUMMARY, so theirs win. They are compared whole: a
  // category "Klausur Mathe" is no kind word, the same text in SUMMARY holds one.
  std::vector<std::string> words = t.categories;
  for (const Piece& p : Pieces(t.summary))
    if (p.word) words.push_back(p.text);
  for (const std::string& w : words)
    if (const auto typ = KindWordType(w)) return {true, *typ};
  for (const std::string& line : t.lines)
    if (const auto l = Labelled(line); l && l->first == "Test-Typ") return {true, kTypTest};
  return {};
}

bool Skipped(const std::string& word) { return KindWordType(word).has_value() || IsTerminWord(word); }

// The subject and the text the topic is taken from.
struct Subject {
  // 0 means no subject found; RecordOfEvent then turns to the fallback.
  std::size_t index = 0;
  std::string rest;  // the SUMMARY without what named the subject
};

// rules.names and rules.user are followed without a test, so both must be set although they
// default to null.
Subject SubjectOf(const Texts& t, const IcsRecordRules& rules) {
  const records::NamesTables& names = *rules.names;
  const IcsSubjectTable& user = *rules.user;
  for (const std::string& c : t.categories) {
    if (Skipped(c)) continue;
    // A category named the subject, so nothing is taken out of SUMMARY.
    if (const std::size_t i = MatchSubject(c, names, user)) return {i, t.summary};
  }
  if (const std::size_t colon = t.summary.find(':'); colon != std::string::npos) {
    const std::string head = t.summary.substr(0, colon);
    if (const std::size_t i = MatchSubject(head, names, user)) return {i, t.summary.substr(colon + 1)};
  }
  std::vector<Piece> pieces = Pieces(t.summary);
  for (Piece& p : pieces) {
    if (!p.word || Skipped(p.text)) continue;
    if (const std::size_t i = MatchSubject(p.text, names, user)) {
      // Emptying the piece and joining them all removes just this one occurrence: "Klausur Mathe
      // 2" leaves "Klausur  2", from which TopicOf later drops the kind word and the extra blanks.
      p.text.clear();
      std::string rest;
      for (const Piece& q : pieces) rest += q.text;
      return {i, rest};
    }
  }
  return {0, t.summary};
}

// Cut to the field; a cut that ends in a blank or separator drops it.
std::string Fitted(const std::string& text) {
  return TrimSeparators(std::string_view(text).substr(0, std::min(text.size(), records::kTextMax)));
}

// Leaving out words uncovers blanks and separators, so collapsing and trimming follow the filter:
// "Klausur: Formen (Teil 2)" becomes ": Formen (Teil 2)" and then "Formen (Teil 2)".
std::string TopicOf(const std::string& rest, const Texts& t) {
  std::string topic;
  for (const Piece& p : Pieces(rest))
    if (!p.word || !Skipped(p.text)) topic += p.text;
  topic = TrimSeparators(CollapseBlanks(topic));
  if (!topic.empty()) return Fitted(topic);
  for (const std::string& line : t.lines)
    if (!line.empty() && !Labelled(line)) return Fitted(TrimSeparators(CollapseBlanks(line)));
  return {};
}

void FillMemo(records::TerminSatz& r, const Texts& t) {
  std::string memo;
  for (const std::string& line : t.lines) {
    if (Labelled(line)) continue;
    // While the memo is empty a line replaces it without a line break, so empty lines at the
    // beginning disappear.
    std::string next = memo.empty() ? line : memo + "\r\n" + line;
    // Only whole lines are taken, and the first one that does not fit ends the memo; a shorter one
    // after it is not tried, so the text has no gap.
    if (next.size() > kMemoText) break;
    memo = std::move(next);
  }
  while (memo.size() >= 2 && memo.compare(memo.size() - 2, 2, "\r\n") == 0) memo.resize(memo.size() - 2);
  if (memo.empty()) return;
  std::uint8_t* k = r.Kommentare();
  std::copy(memo.begin(), memo.end(), k);
  // The text is at most kKommentarLength - 2 bytes long, so the closing byte still lies inside the
  // field.
  k[memo.size()] = static_cast<std::uint8_t>(kMemoEnd);
}

}  // namespace

// Converts the texts once, then finds subject, kind and topic from them. The subject comes first
// because without one, and without a fallback, there is no record. The topic needs what SubjectOf
// left of SUMMARY.
std::optional<records::TerminSatz> RecordOfEvent(const IcsImportEvent& event, const IcsRecordRules& rules) {
  const Texts t = Cp437Texts(event);
  Subject subject = SubjectOf(t, rules);
  if (subject.index == 0) {
    if (rules.fallbackSubject == 0) return std::nullopt;
    subject.index = rules.fallbackSubject;
  }
  const Kind kind = KindOf(t);
  records::TerminSatz r = records::NewTerminSatz(toolkit::DayNumberToDateText(event.day), !kind.exam);
  const auto fach = static_cast<std::uint8_t>(subject.index);
  r.SetFach(fach);
  r.SetLehrer(fach);
  r.SetFarbe(fach);
  r.SetThemen(TopicOf(subject.rest, t));
  if (kind.exam) r.SetTestTyp(kind.testTyp);
  // An alarm takes precedence over the default: 12 weeks become 9, 3 stay 3, and 0 takes
  // rules.defaultWeeks. The clamp below also keeps a default outside 1 to 9 within the field's
  // range.
  const int weeks = event.alarmWeeks > 0 ? std::min(event.alarmWeeks, kMaxWeeks) : rules.defaultWeeks;
  r.SetZeitraum(static_cast<std::uint8_t>(std::clamp(weeks, 1, kMaxWeeks)));
  FillMemo(r, t);
  if (kind.exam)
    for (const std::string& line : t.lines)
      if (const auto l = Labelled(line); l && l->first == "Hilfsmittel") r.SetHilfsmittel(l->second);
  records::ApplyKindMarker(r);
  return r;
}

// Built from the event and not from a record, so that events which got no record can be named too.
std::string EventLabel(const IcsImportEvent& event) {
  return toolkit::DayNumberToDateText(event.day) + " " + CollapseBlanks(platform::Utf8ToCp437(event.summary));
}

}  // namespace termello::analyses
