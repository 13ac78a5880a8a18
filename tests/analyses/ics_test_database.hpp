// A small appointment database for the iCalendar export's tests, made with the real engine in
// the current directory (a test's own folder), and the names the records refer to. The records,
// in record-number order:
//   1  the placeholder record a new database gets (no event)
//   2  an exam: Deutsch, 15.01.2026, grade 2.50, "Frau Müller", "Erörterung", aids "Duden",
//      Test, 2 weeks of preparation, a comment of three lines long enough to be folded, with
//      umlauts and the characters ; , \ that TEXT escapes
//   3  an appointment without grade: "Elternabend", 20.01.2026, "Schule, Aula", "Raum 12",
//      1 week of warning, no comment
//   4  an exam without grade: Physik, 03.02.2026, Prüfung, 3 weeks, "Optik"
//   5  an exam whose date cannot be read (31.02.2026: no event)
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "isam/fileblock.hpp"
#include "isam/object_errors.hpp"
#include "isam/test_engine.hpp"
#include "platform/cp437.hpp"
#include "platform/heap_budget.hpp"
#include "records/names_tables.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "records/test_workspace.hpp"

namespace termello::analyses::testing {

inline constexpr auto kLongComment = platform::Cp437(
    "Gliederung üben; Zitate, Belege und Einleitung prüfen\r\n"
    "S. 45-60 (Lektüre): Ä Ö Ü ß \\ bitte\r\n"
    "Stift");
static_assert(kLongComment.size < records::kKommentarLength, "the memo holds 128 bytes with its end mark");

inline records::NamesTables IcsTestNames() {
  records::NamesTables n = records::BuiltInNames();
  n.lehrer[1].assign(platform::Cp437("Frau Müller"));
  n.fach[15].assign("Elternabend");
  n.lehrer[15].assign("Schule, Aula");
  return n;
}

inline records::TerminSatz IcsExam(std::uint8_t fach, const std::string& datum, long double note,
                                   const std::string& themen, std::uint8_t testTyp, std::uint8_t zeitraum) {
  records::TerminSatz t = records::NewTerminSatz("", false);
  t.SetDatum(datum);
  t.SetFach(fach);
  t.SetLehrer(fach);
  t.SetFarbe(fach);
  t.SetNote(note);
  t.SetThemen(themen);
  t.SetTestTyp(testTyp);
  t.SetGewichtung(1);
  t.SetZeitraum(zeitraum);
  records::ApplyKindMarker(t);
  return t;
}

inline records::TerminSatz IcsAppointment(std::uint8_t fach, const std::string& datum, const std::string& themen,
                                          std::uint8_t zeitraum) {
  records::TerminSatz t = records::NewTerminSatz("", true);
  t.SetDatum(datum);
  t.SetFach(fach);
  t.SetLehrer(fach);
  t.SetFarbe(fach);
  t.SetThemen(themen);
  t.SetZeitraum(zeitraum);
  records::ApplyKindMarker(t);
  return t;
}

inline std::vector<records::TerminSatz> IcsTestRecords() {
  records::TerminSatz exam = IcsExam(1, "15.01.2026", 2.5L, platform::Cp437("Erörterung"), 1, 2);
  exam.SetHilfsmittel("Duden");
  std::memcpy(exam.Kommentare(), kLongComment.data, kLongComment.size);
  exam.Kommentare()[kLongComment.size] = 0x1A;
  return {exam, IcsAppointment(15, "20.01.2026", "Raum 12", 1),
          IcsExam(4, "03.02.2026", 0, "Optik", 4, 3), IcsExam(3, "31.02.2026", 0, "Bruchrechnung", 1, 1)};
}

// Makes the database `name` with the placeholder record and then `records`, in the engine's
// single-user mode with a dialog file as the planner leaves it (in SaveModus when `saveModus`);
// the engine is ended again.
inline void MakeIcsDatabase(const std::string& name, const std::vector<records::TerminSatz>& records,
                            bool saveModus = false) {
  isam::TestEngine engine;
  engine.SetStopHandler([] {});
  engine.SetDumpSink([](std::string_view) {});
  ASSERT_EQ(isam::EngineInit(engine, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  {
    isam::FileblockSetup setup = records::TerminFileSetup("PLAN", name, records::TestWorkspace().names);
    setup.net = true;  // as the planner opens every database
    setup.saveModus = saveModus;
    isam::Fileblock fb(engine, std::move(setup));
    ASSERT_EQ(records::DefineTerminKeys(fb), 0);
    ASSERT_EQ(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 1), 0);
    ASSERT_EQ(fb.ClearRecord(), 0);
    records::FillPlaceholder(fb.Record());
    ASSERT_EQ(fb.AddRecord(), 0);
    for (const records::TerminSatz& t : records) {
      ASSERT_EQ(fb.ClearRecord(), 0);
      records::ToStored(t, fb.Record());
      ASSERT_EQ(fb.AddRecord(), 0);
    }
  }
  ASSERT_EQ(isam::EngineExit(engine), 0);
  engine.SetStopHandler({});
  engine.SetDumpSink({});
}

}  // namespace termello::analyses::testing
