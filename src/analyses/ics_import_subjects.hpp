// The import's matching of an event's words to the database's subjects (FachNamen 1..20).
//
// Contract:
// - A candidate (a CATEGORIES value, the SUMMARY's head before ": ", or a word of it) is tried
//   in four ways, and the first way that finds a subject decides: equal to a subject's name
//   without regard to case; the beginning of a name (three characters at least); a short form
//   of the usual German table (D, M, E, F, L, Bio, Ch, Ph, Ek, G, Mu, Ku, Sp, Inf, Rel, Eth, ...),
//   whose long names are looked for in the same two ways; the user's table, whose subject is
//   looked for in the same two ways. Single-letter short forms count only in capitals ("E", not
//   "e"). Candidates are tried in their order; the first that finds a subject wins.
// - The user's table (--faecher FILE): lines "Kurzform = Fach"; blank lines and lines beginning
//   with "#" are skipped; another line is an error with its number. Short forms compare without
//   regard to case.
// - Case is folded for ASCII and the CP437 umlauts (ä Ä, ö Ö, ü Ü, é É).
// All texts are CP437.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/names_tables.hpp"

namespace termello::analyses {

struct IcsSubjectTable {
  std::vector<std::pair<std::string, std::string>> entries;  // short form, subject
};

struct IcsSubjectTableRead {
  IcsSubjectTable table;
  int badLine = 0;  // the first line that is not "Kurzform = Fach" (0: none)
};
IcsSubjectTableRead ParseSubjectTable(std::string_view cp437);

// The subject index (1..20) a candidate names; 0 when none.
std::size_t MatchSubject(std::string_view candidate, const records::NamesTables& names, const IcsSubjectTable& user);

// The subject a name given on the command line (--fach, the user's table) stands for: a name or
// the beginning of one; 0 when none.
std::size_t SubjectByName(std::string_view name, const records::NamesTables& names);

std::string FoldCase(std::string_view cp437);

}  // namespace termello::analyses
