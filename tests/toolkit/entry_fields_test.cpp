// The further field kinds of the entry screen on the headless screen: real fields typed and
// checked, yes/no fields, choice fields with increment hooks and over lists, nested fields with
// and without a procedure, marked fields, display-only screens, and fields the cursor only passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "toolkit/entry_screen.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/screen_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {
namespace {

namespace key = platform::key;
using platform::Cp437;

// Each test adds fields bound to its own variables, queues the keys on Term() and then calls
// Run(), which takes the keys one by one until one of them ends the run. The results are read back
// from three places: the bound variables, the characters and attributes on the headless screen,
// and the messages collected in errors. The parameterised suites push tables of typed text through
// one form each. Some tests run the same form twice; the second run starts on the field where the
// first one stopped.
constexpr Rect kInside{5, 5, 75, 15};

// If Init fails, the fatal assertion in SetUp keeps the test body from running, so a test can rely
// on an initialised window with no fields and an error procedure that only records.
class EntryFieldsTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_EQ(form.Init(kInside, kDoubleBarFrame), status::kOk);
    // The view is turned into an owned string at once, as the text behind it need not outlive the
    // call.
    form.errorProc = [this](std::string_view m) { errors.emplace_back(m); };
  }
  // Text at a window-relative position.
  std::string Shown(int x, int y, int n) { return Text(kInside.x1 + x - 1, kInside.y1 + y - 1, n); }
  // Same mapping as Shown: window position (1, 1) is screen position (5, 5), so (14, 2) reads
  // column 18, row 6.
  std::uint8_t AttrAt(int x, int y) { return Attr(kInside.x1 + x - 1, kInside.y1 + y - 1); }

  EntryScreen form;
  // Tests compare the whole list, so a message that comes twice or in another order fails as well.
  std::vector<std::string> errors;
};

// --- real fields ------------------------------------------------------------------------------

struct RealTyping {
  // Becomes the suffix of the test name, so it must be unique within the table and hold only
  // letters, digits or underscores.
  const char* name;
  const char* typed;  // "" with clear: Ctrl+Y
  bool clear;
  // Compared with ==, so a row needs a value that binary floating point holds exactly, such as
  // 1.75 or 0.5.
  long double stored;
  const char* shown;  // after leaving
  bool refused;       // the range message came and the value stayed
};

class RealFieldTyping : public EntryFieldsTest,
                        public ::testing::WithParamInterface<RealTyping> {};

// The picture 9.99 places the digits: "25" puts 2 before the point and 5 behind it, giving 2.50.
// "600" becomes 6.00 and just fits the range 0 to 6, while "601" becomes 6.01 and is refused.
TEST_P(RealFieldTyping, TypedTextGivesTheValue) {
  const RealTyping& c = GetParam();
  // The start value lies in the range and differs from every stored value in the table, so a field
  // that was never written back cannot pass for an accepted one.
  long double note = 3;
  std::string rest;
  form.AddReal(3, 2, "Note:", 14, 2, note, "9.99", 0, 6, 4);
  // Gives Tab another field to go to; the accepted cases press Ctrl+Enter from here, after Note
  // has been checked and stored.
  form.AddString(3, 3, "Rest:", 14, 3, rest, Picture::AnyOf(5), 5);
  // Without Ctrl+Y the empty text would leave Note unedited and its 3 in place. Emptied, it counts
  // as an edit and is stored as 0.
  if (c.clear) Term().Key(key::Ctrl('Y'));
  Term().Type(c.typed).Key(key::kTab);
  if (c.refused) Term().Key(key::kEsc);  // the cursor stayed in the field: leave without it
  else Term().Key(key::kCtrlEnter);
  form.Run();
  if (c.refused) {
    // Exactly one message is expected: the Tab is checked, and the Esc after it leaves without a
    // second check.
    EXPECT_EQ(errors, std::vector<std::string>{Cp437("Wert muß zwischen 0 und 6 liegen").str()});
    EXPECT_EQ(note, 3);
    return;
  }
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(note, c.stored);
  EXPECT_EQ(Shown(14, 2, 4), c.shown) << Dump();
}

// For refused rows the stored and shown columns are never read, because the test returns before
// comparing them.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealFieldTyping,
    ::testing::Values(RealTyping{"DigitsSkipThePoint", "25", false, 2.5L, "2.50", false},
                      RealTyping{"PointTyped", "2.5", false, 2.5L, "2.50", false},
                      RealTyping{"CommaIsThePoint", "2,5", false, 2.5L, "2.50", false},
                      RealTyping{"ThreeDigits", "175", false, 1.75L, "1.75", false},
                      RealTyping{"OneDigit", "6", false, 6, "6.00", false},
                      RealTyping{"PointFirst", ".5", false, 0.5L, "0.50", false},
                      RealTyping{"UpperBound", "600", false, 6, "6.00", false},
                      RealTyping{"EmptiedIsZero", "", true, 0, "0.00", false},
                      RealTyping{"AboveTheRange", "7", false, 0, "", true},
                      RealTyping{"JustAboveTheRange", "601", false, 0, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryFieldsTest, RealFieldShowsItsValueWithTwoDecimalsAndRefusesLetters) {
  // Bound as a double here, where the typing table binds a long double; 2.25 is exact in both.
  double wunsch = 2.25;
  form.AddReal(3, 2, "Wunsch:", 14, 2, wunsch, "9.99", 0, 6, 11);
  // Bells are compared as a difference. The count is taken before the first run, so that run must
  // not ring either.
  const int bells = Term().Bells();
  Term().Key(key::kEsc);
  form.Run();
  EXPECT_EQ(Shown(14, 2, 4), "2.25");
  Term().Type("x1").Key(key::kCtrlEnter);  // "x" is no digit: the first key stays armed
  form.Run();
  EXPECT_EQ(Term().Bells(), bells + 1);
  // The "1" replaces the whole 2.25 and is stored as 1.00. Had the refused "x" used up the
  // replacing first key, the "1" would have gone into the old text instead.
  EXPECT_EQ(wunsch, 1.0);
}

// --- yes/no fields ----------------------------------------------------------------------------

struct YesNoCase {
  const char* typed;
  // The flag before the keys and the flag expected after them.
  bool start, end;
};

class YesNoToggling : public EntryFieldsTest, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(YesNoToggling, KeysSetTheFlag) {
  const YesNoCase& c = GetParam();
  bool flag = c.start;
  std::uint8_t byte = c.start ? 1 : 0;
  form.AddYesNo(3, 2, "Save:", 14, 2, flag, 1);
  form.AddYesNo(3, 3, "Net:", 14, 3, byte, 2);
  // The same keys in both fields: the bool and the byte end alike.
  Term().Type(c.typed).Key(key::kTab).Type(c.typed).Key(key::kCtrlEnter);
  form.Run();
  EXPECT_EQ(flag, c.end) << c.typed;
  // The byte must be exactly 1 for yes, not merely non-zero.
  EXPECT_EQ(byte, c.end ? 1 : 0) << c.typed;
  EXPECT_EQ(Shown(14, 2, 1), c.end ? "J" : "N");
}

// Space, "+" and "-" flip the flag whatever its state, so two spaces lead from false to true and
// back. Letters set a fixed state: "J" on true and "N" on false change nothing, which a flip would
// fail.
INSTANTIATE_TEST_SUITE_P(Cases, YesNoToggling,
                         ::testing::Values(YesNoCase{" ", false, true}, YesNoCase{"  ", false, false},
                                           YesNoCase{"+", true, false}, YesNoCase{"-", false, true},
                                           YesNoCase{"j", false, true}, YesNoCase{"J", true, true},
                                           YesNoCase{"Y", false, true}, YesNoCase{"n", true, false},
                                           YesNoCase{"N", false, false}, YesNoCase{"x", true, true}));

// --- choice fields ----------------------------------------------------------------------------

// The names screen's colour hook: step +1 wraps 7 to 0, -1 wraps 0 to 7, 0 shows.
std::string CycleColour(int step, std::uint8_t& colour) {
  static const char* const kNames[] = {"Unsichtbar", "Rot", "Schwarz", "HellBlau",
                                       "Gelb", "Weiss", "Braun", "Violett"};
  // Only the sign of the step counts. The ends are tested before the arithmetic, so 7 goes to 0
  // and 0 to 7 without leaving the eight colours.
  if (step > 0) colour = colour == 7 ? 0 : colour + 1;
  if (step < 0) colour = colour == 0 ? 7 : colour - 1;
  // The mask keeps the lookup inside the eight names whatever the byte holds: 9 would read entry
  // 1, "Rot". It does not change colour itself.
  return kNames[colour & 7];
}

struct HookCase {
  std::uint8_t start;
  const char* typed;
  std::uint8_t end;
  const char* shown;
};

class ChoiceHookSteps : public EntryFieldsTest, public ::testing::WithParamInterface<HookCase> {};

// Both the stored number and the displayed name are checked, as the hook produces the two
// together.
TEST_P(ChoiceHookSteps, StepsGoThroughTheHook) {
  const HookCase& c = GetParam();
  std::uint8_t colour = c.start;
  form.AddChoice(53, 2, ">", 55, 2, 10, colour, CycleColour, 53);
  Term().Type(c.typed).Key(key::kCtrlEnter);
  form.Run();
  EXPECT_EQ(colour, c.end);
  // Pads the expected name to the field width of 10. A name may have at most 10 characters, since
  // the unsigned subtraction would wrap for a longer one; "Unsichtbar" has exactly 10 and gets no
  // padding.
  EXPECT_EQ(Shown(55, 2, 10), std::string(c.shown).append(10 - std::string(c.shown).size(), ' '));
}

// The longer rows cross the ends and come back: "--+" from 0 goes 7, 6, 7, and eight "+" from 1
// pass through 0 and end on 1 again.
INSTANTIATE_TEST_SUITE_P(Cases, ChoiceHookSteps,
                         ::testing::Values(HookCase{3, "", 3, "HellBlau"},  // step 0 shows
                                           HookCase{7, "+", 0, "Unsichtbar"},
                                           HookCase{0, "-", 7, "Violett"},
                                           HookCase{7, " ", 0, "Unsichtbar"},
                                           HookCase{0, "--+", 7, "Violett"},
                                           HookCase{1, "++++++++", 1, "Rot"}));

TEST_F(EntryFieldsTest, ListChoiceWrapsAndStepsADamagedIndexOntoTheList) {
  // 2 is the last index of the three names; 200 fits the byte but points far outside the list.
  std::uint8_t fach = 2, lehrer = 200;
  const std::vector<std::string> names{"?", "Deutsch", "Mathe"};
  form.AddChoiceList(3, 2, "Fach:", 14, 2, 20, fach, names, 1);
  form.AddChoiceList(3, 3, "Lehrer:", 14, 3, 20, lehrer, names, 5);
  // This run only draws the fields and stays on Fach, so the damaged index can be looked at before
  // a step repairs it.
  Term().Key(key::kEsc);
  form.Run();
  EXPECT_EQ(Shown(14, 3, 5), "     ");  // 200 is no entry: nothing shown, nothing read
  Term().Type("+").Key(key::kTab).Type("-").Key(key::kCtrlEnter);
  form.Run();
  EXPECT_EQ(fach, 0);     // wrapped past the end
  EXPECT_EQ(lehrer, 2);   // "-" from outside goes to the last entry
  EXPECT_EQ(Shown(14, 2, 5), "?    ");
}

// --- nested fields ----------------------------------------------------------------------------

TEST_F(EntryFieldsTest, NestedFieldRunsItsProcedureAndTheFormShowsTheNewValues) {
  std::string themen = "alt";
  int opened = 0;
  form.AddString(3, 2, "Themen:", 14, 2, themen, Picture::AnyOf(10), 6);
  // The procedure changes themen behind the form's back, so the form has to read its variables
  // again when the procedure returns. It captures locals by reference, which is fine because they
  // outlive the run.
  form.AddNested(3, 4, "Kommentare:", 14, 4, [&] {
    ++opened;
    themen = "neu";
    // The editor covers the form while it runs.
    TheScreen().WriteText(kInside.x1, kInside.y1 + 1, "XXXXXXXXXXXXXXXXXXXX", 0x07);
  }, 12);
  ASSERT_TRUE(form.SetNestedKey(key::F(2)));
  Term()
      .Key(key::F(2))    // on Themen: the nested key means nothing there
      .Key(key::kTab)    // to the nested field
      .Type("a")         // not typed into
      .Key(key::kEnter)  // opens it
      .Key(key::F(2))    // and so does its key
      .Key(key::kEsc);
  const int bells = Term().Bells();
  EXPECT_EQ(form.Run(), kCmdQuit);
  // Enter and F2 each opened it once on the nested field; F2 on Themen did not count.
  EXPECT_EQ(opened, 2);
  // Two keys have no effect, F2 on Themen and "a" on the nested field, yet the run rings only
  // once.
  EXPECT_EQ(Term().Bells(), bells + 1);
  EXPECT_EQ(Shown(14, 2, 10), "neu       ") << Dump();
  // The X row also ran over the prompt in columns 3 to 9, so redrawing only the field contents
  // would not be enough.
  EXPECT_EQ(Shown(3, 2, 7), "Themen:");
  EXPECT_EQ(Text(kInside.x1 + 13, kInside.y1 + 3, 1), Cp437("»").str());  // the marker
  EXPECT_EQ(themen, "neu");
}

TEST_F(EntryFieldsTest, NestedFieldWithoutProcedureEndsTheRunOnItsField) {
  std::string themen;
  form.AddString(3, 2, "Themen:", 14, 2, themen, Picture::AnyOf(10), 6);
  form.AddNested(3, 4, "Kommentare:", 14, 4, nullptr, 12);
  std::vector<int> ends;
  // Returning true lets the run end; the list shows which command the hook was given.
  form.onEnd = [&](EntryScreen&, int cmd) {
    ends.push_back(cmd);
    return true;
  };
  Term().Type("Bruch").Key(key::kTab).Key(key::kEnter);
  EXPECT_EQ(form.Run(), kCmdNested);
  // The caller can tell from Current() which nested field was opened, do the work itself and call
  // Run again.
  EXPECT_EQ(form.Current(), 1);
  EXPECT_EQ(themen, "Bruch");  // the field left before was stored
  EXPECT_EQ(ends, std::vector<int>{kCmdNested});
  // Run again: the cursor is still on the nested field; Tab goes on from it.
  Term().Key(key::kTab).Key(key::kEsc);
  std::vector<int> entered;
  // Installed only now, so the list covers just the second run: it enters field 1 again at the
  // start, then Tab wraps to 0.
  form.onEnter = [&](EntryScreen&, int f) { entered.push_back(f); };
  form.Run();
  EXPECT_EQ(entered, (std::vector<int>{1, 0}));
}

// --- marked fields, display-only screens ------------------------------------------------------

TEST_F(EntryFieldsTest, MarkedFieldsAreBlankAndSkipped) {
  // -1 is the lower bound given to Gesamt and so a valid number; the field is blank because it is
  // marked, not because of its range.
  long long gesamt = -1, frei = 5;
  std::string name;
  form.AddNumber(4, 2, "Gesamt", 4, 3, gesamt, Picture("999999999"), -1, 999999999, 1).marked = true;
  form.AddNumber(15, 2, "Frei", 15, 3, frei, Picture("999999999"), -1, 999999999, 2);
  form.AddString(26, 2, "Name", 26, 3, name, Picture::AnyOf(5), 3);
  std::vector<int> entered;
  form.onEnter = [&](EntryScreen&, int f) { entered.push_back(f); };
  Term().Key(key::kTab).Key(key::kTab).Key(key::kEsc);
  form.Run();
  // The run starts on Frei, the first field that is not marked, and the second Tab wraps from Name
  // back to Frei, passing over Gesamt.
  EXPECT_EQ(entered, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(Shown(4, 2, 6), "Gesamt");          // the prompt stays
  EXPECT_EQ(Shown(4, 3, 9), "         ");       // -1 is not shown
  EXPECT_EQ(AttrAt(4, 3), StandardEntryColours().protectedField.colour);
  EXPECT_EQ(gesamt, -1);
}

class DisplayOnlyTest : public EntryFieldsTest {
 protected:
  void SetUp() override {
    // The base SetUp must come first, as it initialises the form that the fields are added to.
    EntryFieldsTest::SetUp();
    form.AddString(2, 2, "Datei", 8, 2, datei, Picture::AnyOf(12), 40);
    form.AddNumber(2, 4, "Satzlänge", 12, 4, laenge, Picture("99999"), 0, 65535, 41);
    form.AddYesNo(2, 6, "Save", 8, 6, save, 42);
    form.SetDisplayOnly(true);
    // F1 takes the screen's own topic here, since no field is ever entered.
    form.helpTopic = 40;
    form.onEnter = [this](EntryScreen&, int f) { entered.push_back(f); };
  }
  std::string datei = "Termello";
  int laenge = 238;
  bool save = true;
  std::vector<int> entered;
};

TEST_F(DisplayOnlyTest, NothingIsEnteredAndEscOrTheRightButtonLeaves) {
  std::vector<int> topics;
  form.Commands().helpProc = [&](int t) { topics.push_back(t); };
  // The letters and Tab are swallowed without effect; F1 still calls help and Esc still ends the
  // run.
  Term().Type("xx").Key(key::kTab).Key(key::kF1).Key(key::kEsc);
  EXPECT_EQ(form.Run(), kCmdQuit);
  EXPECT_TRUE(entered.empty());
  EXPECT_EQ(datei, "Termello");
  EXPECT_EQ(topics, std::vector<int>{40});
  EXPECT_EQ(Shown(8, 2, 12), "Termello    ");
  EXPECT_EQ(Shown(8, 6, 1), "J");
  EXPECT_EQ(AttrAt(8, 2), StandardEntryColours().protectedField.colour);

  // The first click lands on Datei, at window column 9 of a field that covers 8 to 19, and must
  // not enter it. The right button then ends the run as Esc does.
  Term().Click(kInside.x1 + 8, kInside.y1 + 1).Click(40, 12, platform::mouse::kRight);
  EXPECT_EQ(form.Run(), kCmdQuit);
  EXPECT_TRUE(entered.empty());
  EXPECT_EQ(Term().Remaining(), 1u);  // only the right button's release is left
}

TEST_F(DisplayOnlyTest, RedrawShowsChangedValuesWithoutRunning) {
  // Draw alone puts the form on the screen; no key is queued in this test because Run is never
  // called.
  form.Draw();
  EXPECT_EQ(Shown(12, 4, 5), "238  ");
  datei = "Neu.Dat";
  laenge = 512;
  save = false;
  form.Redraw();
  // The new text is one character shorter than "Termello", so the field must be blanked to its
  // full width or the old "o" would remain.
  EXPECT_EQ(Shown(8, 2, 12), "Neu.Dat     ");
  EXPECT_EQ(Shown(12, 4, 5), "512  ");
  EXPECT_EQ(Shown(8, 6, 1), "N");
}

// --- passing over fields ----------------------------------------------------------------------

TEST_F(EntryFieldsTest, PassingOverAFieldKeepsAValueWiderThanIt) {
  // Each start value breaks its field's rules: 12345 is too wide for two digits, 12.5 needs two
  // places before the point, and the date does not exist.
  int jahr = 12345;
  long double note = 12.5L;
  platform::PString<40> datum("31.02.2024");
  form.AddNumber(3, 2, "Jahr:", 14, 2, jahr, Picture("99"), 1, 99, 2);
  form.AddReal(3, 3, "Note:", 14, 3, note, "9.99", 0, 6, 4);
  form.AddDate(3, 4, "Datum:", 14, 4, datum, kDatePicture, 3);
  // Three Tabs leave every field once and wrap to Jahr, so both leaving a field and the final
  // Ctrl+Enter must accept values that were not edited.
  Term().Key(key::kTab).Key(key::kTab).Key(key::kTab).Key(key::kCtrlEnter);
  EXPECT_EQ(form.Run(), kCmdDone);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(jahr, 12345);  // not cut to "12"
  EXPECT_EQ(Shown(14, 2, 2), "**");
  EXPECT_EQ(note, 12.5L);
  // Stars replace the digit places only; the point of the picture stays.
  EXPECT_EQ(Shown(14, 3, 4), "*.**");
  EXPECT_EQ(datum.view(), "31.02.2024");
  // Once edited, the field's check applies.
  Term().Key(key::kTab).Type("7").Key(key::kTab).Key(key::kEsc);  // from Jahr to Note
  form.Run();
  EXPECT_EQ(errors, std::vector<std::string>{Cp437("Wert muß zwischen 0 und 6 liegen").str()});
}

}  // namespace
}  // namespace termello::toolkit
