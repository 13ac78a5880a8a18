// The printout of a grade diagram page: exactly the rows the screen shows between the heading and
// the closing rule, block characters included, and a printer that fails while it is written.
#include "analyses/diagramm_print.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.hpp"
#include "print_fixture.hpp"
#include "printing/printer_control.hpp"

namespace termello::analyses {
namespace {

DiagrammBild OnePage(DiagrammTabelle& t) {
  DiagrammBlock& b = t.block[1];
  b.note[0] = 2.0L;
  b.wunsch[0] = 1.0L;
  b.naechster = 2;
  SortiereBlock(b);
  return BaueSeite(t, 1, 30, true, records::BuiltInNames(), {}).bild;
}

TEST(DiagrammPrintTest, APageIsPrintedAsTheScreenShowsIt) {
  DiagrammTabelle t;
  const DiagrammBild bild = OnePage(t);
  termello::testing::ScriptedPrinting p;
  p.answers = {false};
  ASSERT_FALSE(printing::PreparePrinter(*p.env));
  EXPECT_TRUE(p.printer->bytes.empty());  // the ready test's LF BS go out with the first line
  const std::size_t start = 2;
  EXPECT_TRUE(DruckeDiagrammSeite(*p.env, bild, 3, 1, GroessterNaechster(t), "15.06.1996"));

  const std::string rule(86, static_cast<char>(205));
  auto row = [&](int r) { return bild.Text(r).substr(1, 78); };
  std::string want = rule + "\r\n" +
                     platform::Cp437("Termello!      Diagramm für Jahr-Nr. 3   Seite 1    Vom: 15.06.1996").str() +
                     "\r\n" + rule + "\r\n\r\n";
  for (int r = 3; r <= 10; ++r) want += row(r) + "\r\n";  // M = 3
  want += "\r\n" + row(27) + "\r\n" + row(28) + "\r\n\r\n" + rule + "\r\n\f\r\n";
  EXPECT_EQ(p.printer->bytes.substr(start), want);
  // The copied rows are the screen's: the bar, the planned bar, the names and the legend.
  EXPECT_EQ(row(5).substr(5, 8), std::string(4, static_cast<char>(219)) + " 2.0");
  EXPECT_EQ(row(27).substr(5, 7), "Deutsch");
  EXPECT_EQ(row(28).substr(27, 9), "Es werden");
}

TEST(DiagrammPrintTest, APrinterFailingDuringThePrintoutGivesItsHint) {
  DiagrammTabelle t;
  const DiagrammBild bild = OnePage(t);
  termello::testing::ScriptedPrinting p;
  p.printer->failWrite = 4;
  p.answers = {false};
  ASSERT_FALSE(printing::PreparePrinter(*p.env));
  EXPECT_FALSE(DruckeDiagrammSeite(*p.env, bild, 1, 1, GroessterNaechster(t), "15.06.1996"));
  EXPECT_EQ(p.hints, std::vector<std::string>{std::string(printing::kPrinterErrorHint)});
  EXPECT_FALSE(p.printer->open);
}

}  // namespace
}  // namespace termello::analyses
