// The printed record list (NotenListeDrucken, F6 of the record browser): the records of the open
// database in the order of the browser's key between two typed bounds, as a 93-column table with
// heading, column heading, page breaks after 64 lines and the date mark (√ before today, else #).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "isam/fileblock.hpp"
#include "printing/print_env.hpp"
#include "printing/scan.hpp"
#include "records/names_tables.hpp"

namespace termello::printing {

inline constexpr int kPageLines = 64;
inline constexpr std::string_view kAbortLineText = " Ausdruck abbrechen mit Taste !";

// The sort name of a key (2, 3 or 4); empty for any other.
std::string_view SortName(int key);

// The list object: writes its print events to the channel and counts the lines of a page.
class NotenListe final : public ScanObject {
 public:
  NotenListe(PrintEnvironment& env, const records::NamesTables& names, std::int32_t today, std::string todayText)
      : env_(env), names_(names), today_(today), todayText_(std::move(todayText)) {}
  int Print(PrintEvent event, const ScanRequest& request) override;
  bool AbortCheck() override;
  int PageLines() const { return pageLines_; }

 private:
  void ColumnHeading();
  void RecordLine(const std::uint8_t* stored);
  void AbortLine();

  PrintEnvironment& env_;
  const records::NamesTables& names_;  // the subjects and teachers the lines name
  std::int32_t today_;
  std::string todayText_;
  int pageLines_ = 0;
};

// The whole command for the browser's key: questions, bounds, layout, the run and its hints.
void NotenListeDrucken(PrintEnvironment& env, isam::Fileblock& fb, const records::NamesTables& names, int key);

}  // namespace termello::printing
