// Subject matching of the import (see ics_import_subjects.hpp).
#include "analyses/ics_import_subjects.hpp"

#include <array>

#include "platform/cp437.hpp"

namespace termello::analyses {

namespace {

// Finds the subject index a word stands for by folding the word and the names in names.fach to
// lower case and comparing them byte by byte; 0 means no subject. ByName makes the comparison for
// every route. SubjectByName goes straight to it, while MatchSubject also swaps the word for
// longer names, first from kShortForms, then from the user's table that ParseSubjectTable has
// read. Nothing is kept between calls.
constexpr std::size_t kMinPrefix = 3;

// Places of longNames left unset are empty views, which MatchSubject skips.
struct ShortForm {
  std::string_view shortForm;
  std::array<std::string_view, 3> longNames;  // UTF-8 source text, converted when compared
};

// The abbreviations timetables and school calendars use; each names the subjects it may stand
// for, in the order they are looked for.
constexpr ShortForm kShortForms[] = {
    {"D", {"Deutsch"}},
    {"De", {"Deutsch"}},
    {"M", {"Mathe", "Mathematik"}},
    {"Ma", {"Mathe", "Mathematik"}},
    {"E", {"English", "Englisch"}},
    {"En", {"English", "Englisch"}},
    {"Englisch", {"English"}},
    {"English", {"Englisch"}},
    {"F", {"Französisch"}},
    {"Fr", {"Französisch"}},
    {"L", {"Latein"}},
    {"La", {"Latein"}},
    {"Bio", {"Biologie"}},
    {"Bi", {"Biologie"}},
    {"Ch", {"Chemie"}},
    {"Ph", {"Physik"}},
    {"Ek", {"Erdkunde", "Geographie"}},
    {"Geo", {"Geographie", "Erdkunde"}},
    {"G", {"Geschichte"}},
    {"Ge", {"Geschichte"}},
    {"Gk", {"Gemeinschaftskunde"}},
    {"Wk", {"Wirtschaftskunde", "Wirtschaft"}},
    {"Wi", {"Wirtschaft", "Wirtschaftskunde"}},
    {"Mu", {"Musik"}},
    {"Ku", {"Kunst", "Bildende Kunst"}},
    {"Bk", {"Bildende Kunst", "Kunst"}},
    {"Sp", {"Sport"}},
    {"Inf", {"Informatik"}},
    {"If", {"Informatik"}},
    {"Rel", {"Religion"}},
    {"Ev", {"Religion"}},
    {"Rk", {"Religion"}},
    {"Eth", {"Ethik"}},
    {"Et", {"Ethik"}},
    {"Sk", {"Sozialkunde"}},
    {"Pol", {"Politik"}},
    {"Phil", {"Philosophie"}},
    {"Psy", {"Psychologie"}},
    {"It", {"Italienisch"}},
    {"Spa", {"Spanisch"}},
    {"Gr", {"Griechisch"}},
    {"Nwt", {"Naturwissenschaft und Technik"}},
};

// One byte always becomes one byte, so folding keeps the length that ByName compares.
char FoldByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b - 'A' + 'a');
  switch (b) {
    case 0x8E: return static_cast<char>(0x84);  // Ä
    case 0x99: return static_cast<char>(0x94);  // Ö
    case 0x9A: return static_cast<char>(0x81);  // Ü
    case 0x90: return static_cast<char>(0x82);  // É
    default: return c;
  }
}

// Control bytes go as well as blanks, so the CR of a CRLF line disappears. The unsigned casts keep
// CP437 letters above 0x7F from counting as negative and being cut off.
std::string Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

// Equal without regard to case first, then the beginning of a name.
std::size_t ByName(const std::string& folded, const records::NamesTables& names) {
  // An empty word would otherwise equal a subject that has no name.
  if (folded.empty()) return 0;
  for (std::size_t i = 1; i < records::kNameCount; ++i)
    if (FoldCase(names.fach[i].str()) == folded) return i;
  if (folded.size() < kMinPrefix) return 0;
  // A second pass, so that an equal name at a higher index beats a longer one before it: with
  // "Wirtschaftskunde" at 1 and "Wirtschaft" at 2, "wirtschaft" gives 2. Among longer names the
  // lowest index wins.
  for (std::size_t i = 1; i < records::kNameCount; ++i) {
    const std::string name = FoldCase(names.fach[i].str());
    if (name.size() > folded.size() && name.compare(0, folded.size(), folded) == 0) return i;
  }
  return 0;
}

bool ShortFormMatches(std::string_view shortForm, std::string_view candidate) {
  if (shortForm.size() == 1) return candidate == shortForm;
  return FoldCase(shortForm) == FoldCase(candidate);
}

}  // namespace

std::string FoldCase(std::string_view cp437) {
  std::string out(cp437);
  for (char& c : out) c = FoldByte(c);
  return out;
}

std::size_t SubjectByName(std::string_view name, const records::NamesTables& names) {
  return ByName(FoldCase(Trim(name)), names);
}

std::size_t MatchSubject(std::string_view candidate, const records::NamesTables& names, const IcsSubjectTable& user) {
  const std::string word = Trim(candidate);
  if (word.empty()) return 0;
  // The database's own names come before both tables, so a subject really named "Bio" is found
  // before the short form is considered.
  if (const std::size_t i = ByName(FoldCase(word), names)) return i;
  for (const ShortForm& s : kShortForms) {
    if (!ShortFormMatches(s.shortForm, word)) continue;
    for (const std::string_view longName : s.longNames) {
      if (longName.empty()) continue;
      // The table is UTF-8 and the names are CP437: the "ö" of "Französisch" is two bytes in one
      // and one in the other, so without the conversion it would never match. A long name that
      // finds nothing lets the search go on: "Ek" tries "Erdkunde", then "Geographie", then the
      // user's table.
      if (const std::size_t i = ByName(FoldCase(platform::Utf8ToCp437(longName)), names)) return i;
    }
  }
  const std::string folded = FoldCase(word);
  // An entry whose subject is not in the database does not end the search; a later entry with the
  // same short form still gets its turn.
  for (const auto& [shortForm, subject] : user.entries)
    if (FoldCase(shortForm) == folded)
      if (const std::size_t i = SubjectByName(subject, names)) return i;
  return 0;
}

IcsSubjectTableRead ParseSubjectTable(std::string_view cp437) {
  IcsSubjectTableRead read;
  int number = 0;
  std::size_t pos = 0;
  while (pos < cp437.size()) {
    std::size_t end = cp437.find('\n', pos);
    if (end == std::string_view::npos) end = cp437.size();
    const std::string line = Trim(cp437.substr(pos, end - pos));
    pos = end + 1;
    // Blank and comment lines are counted too, so that badLine is the line's place in the whole
    // text.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::size_t eq = line.find('=');
    // Only the first "=" divides the line: "A = B = C" gives "A" and "B = C". Without one both
    // parts stay empty and the line is refused below.
    const std::string shortForm = eq == std::string::npos ? std::string() : Trim(std::string_view(line).substr(0, eq));
    const std::string subject = eq == std::string::npos ? std::string() : Trim(std::string_view(line).substr(eq + 1));
    if (shortForm.empty() || subject.empty()) {
      // The entries read before the bad line stay in the table, so badLine has to be checked
      // before the table is used.
      read.badLine = number;
      return read;
    }
    read.table.entries.emplace_back(shortForm, subject);
  }
  return read;
}

}  // namespace termello::analyses
