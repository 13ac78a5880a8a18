// The entry screen on the headless screen: navigation and wrap, editing keys, Enter as done, Esc,
// hooks, the error procedure, help topics, caller exit keys and the values written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "platform/pstring.hpp"
#include "toolkit/entry_screen.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/screen_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {
namespace {

namespace key = platform::key;
using platform::Cp437;

// A small form: name (text), year (number 1..99), date, a protected and a hidden field, remark.
class EntryScreenTest : public testing::ScreenFixture {
 protected:
  // The order of the Add calls fixes the field indexes the tests use: Name 0, Jahr 1, Datum 2, Nr
  // 3, Geheim 4, Rest 5. Inserting a field in between shifts the expected lists.
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_EQ(form.Init(Rect{5, 5, 75, 20}, kDoubleBarFrame), status::kOk);
    form.SetHeader(" > Test < ");
    form.AddString(3, 2, "Name:", 14, 2, name, Picture::AnyOf(10), 11);
    form.AddNumber(3, 4, "Jahr:", 14, 4, jahr, Picture("99"), 1, 99, 12);
    form.AddDate(3, 6, "Datum:", 14, 6, datum, kDatePicture, 13);
    // The Add calls return the new field, so its flags can be set in place. Protected and hidden
    // fields keep their index although the cursor skips them.
    form.AddString(3, 8, "Nr:", 14, 8, nummer, Picture::AnyOf(4), 14).isProtected = true;
    form.AddString(3, 9, "Geheim:", 14, 9, geheim, Picture::AnyOf(4), 15).hidden = true;
    form.AddString(3, 10, "Rest:", 14, 10, rest, Picture::AnyOf(8), 16);
    form.onEnter = [this](EntryScreen&, int f) { entered.push_back(f); };
    form.errorProc = [this](std::string_view m) { errors.emplace_back(m); };
  }
  std::string Shown(int x, int y, int n) { return Text(5 + x - 1, 5 + y - 1, n); }

  EntryScreen form;
  std::string name = "Anna";
  // Outside 1..99 on purpose: it stands for a year not entered yet, and it may be left alone
  // without a message.
  int jahr = 0;
  platform::PString<40> datum{"01.01.1980"};
  std::string nummer = "17", geheim = "x", rest;
  // Field indexes in the order the cursor entered them, including the field a run starts on.
  std::vector<int> entered;
  std::vector<std::string> errors;
};

TEST_F(EntryScreenTest, ShowsPromptsAndFieldsButNotHiddenOnes) {
  Term().Key(key::kEsc);
  form.Run();
  EXPECT_EQ(Shown(3, 2, 5), "Name:");
  EXPECT_EQ(Shown(14, 2, 10), "Anna      ");
  EXPECT_EQ(Shown(14, 6, 10), "01.01.1980");
  EXPECT_EQ(Shown(14, 4, 2), "  ");  // 0 lies outside 1..99: shown empty
  EXPECT_EQ(Shown(14, 8, 4), "17  ");
  EXPECT_EQ(Shown(3, 9, 7), "       ") << Dump();
  const auto& c = StandardEntryColours();
  // Screen row 10 is window row 6, so this is Datum, an ordinary field that is not the current
  // one; the next check reads the protected Nr in row 8.
  EXPECT_EQ(Attr(5 + 13, 5 + 5), c.field.colour);
  EXPECT_EQ(Attr(5 + 13, 5 + 7), c.protectedField.colour);
}

// Enter only moves on here, because AddEnterAsDone was not called. Jahr still holds 0 when it is
// left, but unedited values are not checked, so no message stops the walk.
TEST_F(EntryScreenTest, NavigationWrapsAndSkipsProtectedAndHiddenFields) {
  Term()
      .Key(key::kTab)    // -> Jahr
      .Key(key::kEnter)  // -> Datum
      .Key(key::kDown)   // -> Rest (Nr protected, Geheim hidden)
      .Key(key::kTab)    // wraps -> Name
      .Key(key::kUp)     // wraps back -> Rest
      .Key(key::kShiftTab)  // -> Datum
      .Key(key::kCtrlPgDn)  // last -> Rest
      .Key(key::kCtrlPgUp)  // first -> Name
      .Key(key::kEsc);
  EXPECT_EQ(form.Run(), kCmdQuit);
  // The leading 0 is the start of the run; each of the eight moves adds one entry and Esc adds
  // none.
  EXPECT_EQ(entered, (std::vector<int>{0, 1, 2, 5, 0, 5, 2, 5, 0}));
}

// Typing replaces "Anna" instead of extending it. The date picture supplies the points, so
// "24122024" becomes 24.12.2024, and Ctrl+Enter stores Datum although the cursor never left it.
TEST_F(EntryScreenTest, FirstCharacterReplacesAndValuesAreWrittenBack) {
  Term().Type("Bert").Key(key::kTab).Type("7").Key(key::kTab).Type("24122024").Key(key::kCtrlEnter);
  EXPECT_EQ(form.Run(), kCmdDone);
  EXPECT_EQ(name, "Bert");
  EXPECT_EQ(jahr, 7);
  EXPECT_EQ(datum.view(), "24.12.2024");
  EXPECT_EQ(nummer, "17");
}

// A cursor key before the first character keeps the old text, so the "e" is added to "Anna"
// instead of replacing it. After the overtyped "X" the cursor stands on the first "n"; Right
// passes it and Backspace removes it.
TEST_F(EntryScreenTest, EditKeysInsideAField) {
  Term()
      .Key(key::kEnd).Type("e")               // "Annae"
      .Key(key::kHome).Key(key::kDel)         // "nnae"
      .Key(key::kIns).Type("X")               // overtype: "Xnae"
      .Key(key::kRight).Key(key::kBackspace)  // "Xae"
      .Key(key::kTab)
      .Key(key::kTab).Key(key::Ctrl('Y'))     // date emptied
      .Key(key::kCtrlEnter);
  EXPECT_EQ(form.Run(), kCmdDone);
  EXPECT_EQ(name, "Xae");
  EXPECT_EQ(datum.view(), "");  // an empty date is allowed when not required
}

TEST_F(EntryScreenTest, CursorStandsInTheFieldWithTheInsertShapeAndIdleHooksRun) {
  std::vector<platform::CursorState> seen;
  // The hook takes over the test for waiting input, so besides recording the cursor it must report
  // truthfully whether an event is there.
  form.Commands().hooks.keyPressed = [&] {
    seen.push_back(TheScreen().Cursor());
    return Input().EventWaiting();
  };
  Term().Key(key::kRight).Key(key::kIns).Idle(3).Key(key::kEsc);
  form.Run();
  // Three keys and three idle polls make at least six calls. The assertion is fatal because
  // front() and back() need a filled list.
  ASSERT_GE(seen.size(), 6u);  // once per key and per idle poll
  EXPECT_EQ(seen.front().x, 5 + 13);
  EXPECT_EQ(seen.front().y, 5 + 1);
  EXPECT_TRUE(seen.front().visible);
  EXPECT_TRUE(seen.front().block);  // insert mode
  // Right moved the cursor one column, from 18 to 19.
  EXPECT_EQ(seen.back().x, 5 + 14);
  EXPECT_FALSE(seen.back().block);  // overtype after Ins
}

// "Zora" was typed but Name was not left before Esc, so the edit is dropped and the variable keeps
// its value.
TEST_F(EntryScreenTest, EscCancelsWithoutStoringTheCurrentField) {
  Term().Type("Zora").Key(key::kEsc);
  EXPECT_EQ(form.Run(), kCmdQuit);
  EXPECT_EQ(name, "Anna");
}

TEST_F(EntryScreenTest, EnterAsDoneEndsTheEntry) {
  // Returns false when the command table has no room, so the result is checked before relying on
  // Enter.
  ASSERT_TRUE(form.AddEnterAsDone());
  Term().Type("Carl").Key(key::kEnter);
  EXPECT_EQ(form.Run(), kCmdDone);
  EXPECT_EQ(name, "Carl");
}

TEST_F(EntryScreenTest, EnterAsDoneReportsAFullTable) {
  CommandTable& t = form.Commands();
  // Enter is taken out first so that binding it again needs a free place, which the loop below
  // then uses up.
  t.Remove(key::kEnter);
  // Each code is new, so each Add fills one more place until the capacity is reached. The fatal
  // assertion also leaves the loop if an Add fails.
  for (platform::KeyCode k = 0x2001; t.Bindings().size() < CommandTable::kCapacity; ++k)
    ASSERT_TRUE(t.Add(kCmdUser, k));
  EXPECT_FALSE(form.AddEnterAsDone());
}

// A refused value keeps the cursor in its field with the rejected text, so each second try begins
// with Ctrl+Y to empty it. Once edited, the 0 in Jahr is checked against 1..99, unlike the
// untouched 0 in the navigation test.
TEST_F(EntryScreenTest, ErrorProcedureGetsTheFieldMessageAndTheCursorStays) {
  Term()
      .Key(key::kTab).Type("0").Key(key::kTab)  // out of range: stays in Jahr
      .Key(key::Ctrl('Y')).Type("5").Key(key::kTab)         // Datum
      .Type("31022024").Key(key::kTab)                      // invalid date: stays
      .Key(key::Ctrl('Y')).Type("28022024").Key(key::kTab)  // Rest
      .Key(key::kCtrlEnter);
  EXPECT_EQ(form.Run(), kCmdDone);
  EXPECT_EQ(errors, (std::vector<std::string>{Cp437("Wert muß zwischen 1 und 99 liegen"),
                                              Cp437("Ungültiges Datum")}));
  // Staying in a field after a refusal does not enter it again, so each field appears once.
  EXPECT_EQ(entered, (std::vector<int>{0, 1, 2, 5}));
  EXPECT_EQ(jahr, 5);
  EXPECT_EQ(datum.view(), "28.02.2024");
}

TEST_F(EntryScreenTest, RequiredFieldsAreCheckedWhenLeftAndOnDone) {
  // The index counts the protected and hidden fields too.
  form.Field(5).required = true;  // Rest, empty
  Term()
      .Key(key::kCtrlEnter)  // Rest never visited: done moves there
      .Key(key::kTab)        // leaving it empty is refused too
      .Type("ok").Key(key::kCtrlEnter);
  EXPECT_EQ(form.Run(), kCmdDone);
  // One message comes from Ctrl+Enter, which checks the whole form and moves to Rest, and one from
  // the Tab that tries to leave it empty.
  EXPECT_EQ(errors, (std::vector<std::string>(2, Cp437("Feld muß eingegeben werden").str())));
  EXPECT_EQ(rest, "ok");
}

TEST_F(EntryScreenTest, ExitHookMayRefuseLeavingTheField) {
  int calls = 0;
  // Returning false keeps the cursor in the field, so the first Tab stays in Name and the second,
  // as call 2, goes on to Jahr.
  form.onExit = [&](EntryScreen& s, int f) {
    ++calls;
    // Refuses leaving Name once; the value was stored already.
    return !(s.Field(f).id == 0 && calls == 1);
  };
  Term().Type("Dora").Key(key::kTab).Key(key::kTab).Key(key::kEsc);
  form.Run();
  EXPECT_EQ(name, "Dora");
  EXPECT_EQ(entered, (std::vector<int>{0, 1}));
  // Only the two Tabs ask the hook; Esc leaves without asking.
  EXPECT_EQ(calls, 2);
}

TEST_F(EntryScreenTest, EndHookMayRefuseAndMoveTheCursor) {
  int ends = 0;
  // Returning false keeps the run going. The first Ctrl+Enter is sent to Datum this way, where the
  // date is typed; the second finds ends at 2 and is let through.
  form.onEnd = [&](EntryScreen& s, int) {
    if (++ends > 1) return true;
    s.SetCurrent(2);
    return false;
  };
  Term().Key(key::kCtrlEnter).Type("02022022").Key(key::kCtrlEnter);
  EXPECT_EQ(form.Run(), kCmdDone);
  EXPECT_EQ(datum.view(), "02.02.2022");
  // A move made by SetCurrent is reported to onEnter like one made by a key.
  EXPECT_EQ(entered, (std::vector<int>{0, 2}));
}

TEST_F(EntryScreenTest, F1CallsHelpWithTheCurrentFieldsTopic) {
  std::vector<int> topics;
  form.Commands().helpProc = [&](int t) { topics.push_back(t); };
  Term().Key(key::kF1).Key(key::kTab).Key(key::kTab).Key(key::kF1).Key(key::kEsc);
  form.Run();
  // Help leaves the cursor where it was: after topic 11 in Name, two Tabs reach Datum with 13.
  // Jahr's 12 is missing because F1 was not pressed there.
  EXPECT_EQ(topics, (std::vector<int>{11, 13}));
}

TEST_F(EntryScreenTest, CallerExitKeysEndTheRunAfterStoringTheField) {
  constexpr int kCmdTakeOver = kCmdUser + 1;
  ASSERT_TRUE(form.Commands().Add(kCmdTakeOver, key::Alt('B')));
  // Ctrl+PgUp normally moves to the first field; the caller's binding takes precedence and ends
  // the run instead.
  form.Commands().Add(kCmdUser + 2, key::kCtrlPgUp);
  Term().Type("Emil").Key(key::Alt('B'));
  EXPECT_EQ(form.Run(), kCmdTakeOver);
  EXPECT_EQ(name, "Emil");
  Term().Key(key::kCtrlPgUp);
  EXPECT_EQ(form.Run(), kCmdUser + 2);
}

// Each command is a two-key sequence, and the second key may be a control key or a plain letter.
// Both end with the same result as Ctrl+Enter.
TEST_F(EntryScreenTest, BlockCommandsAcceptLikeCtrlEnter) {
  Term().Key(key::Ctrl('K')).Key(key::Ctrl('D'));
  EXPECT_EQ(form.Run(), kCmdDone);
  Term().Key(key::Ctrl('K')).Type("q");
  EXPECT_EQ(form.Run(), kCmdDone);
}

TEST_F(EntryScreenTest, ChoiceFieldsStepWithSpacePlusAndMinus) {
  EntryScreen names;
  ASSERT_EQ(names.Init(Rect{5, 3, 75, 22}, kDoubleBarFrame), status::kOk);
  int colour = 7;
  static const char* kNames[] = {"Unsichtbar", "Rot", "Schwarz", "HellBlau",
                                 "Gelb", "Weiss", "Braun", "Violett"};
  names.AddChoice(53, 2, ">", 55, 2, 10, [&](int step) {
    // Adding 8 keeps the sum from going negative, as % would then give a negative index: 0 - 1 + 8
    // is 7. A step of 0 leaves the colour as it is and just returns its name.
    colour = (colour + step + 8) % 8;
    return std::string(kNames[colour]);
  }, 53);
  int changes = 0;
  names.onChange = [&](EntryScreen&, int) { ++changes; };
  names.errorProc = [this](std::string_view m) { errors.emplace_back(m); };
  const int bells = Term().Bells();
  Term().Type(" ").Type("+").Type("-").Type("-").Type("x").Key(key::kEsc);
  names.Run();
  EXPECT_EQ(colour, 7);  // 7 -> 0 -> 1 -> 0 -> 7; "x" is refused
  // Only the four real steps count; neither showing the field nor the refused "x" is a change.
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(Term().Bells(), bells + 1);  // the refused "x" rings, it is no field message
  EXPECT_TRUE(errors.empty());
  // This window starts at row 3, so the fixture's Shown, built for row 5, does not fit; column 59,
  // row 4 is window position (55, 2).
  EXPECT_EQ(Text(5 + 54, 3 + 1, 10), "Violett   ");
}

}  // namespace
}  // namespace termello::toolkit

namespace termello::toolkit {
namespace {

// The file-name box's use of the toolkit: two fields with installed classes for 9 and a, "."
// bound to the next field, Enter as done; the previous classes come back afterwards.
class FileNameBoxTest : public testing::ScreenFixture {};

TEST_F(FileNameBoxTest, TwoFieldsWithInstalledClassesAndDotToTheExtension) {
  // Taken before anything is installed, to compare with after the inner block.
  const CharClasses before = SaveCharClasses();
  std::string name, ext = "DAT";
  {
    // Puts the previous classes back when the block ends, so it must be created before the
    // SetClass calls.
    ScopedCharClasses keep;
    // Converted to code page 437 so that each umlaut is a single character of the set. The point
    // is not in the set.
    const auto set = CharSet(Cp437(" -0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyzüäö\r "));
    PictureClasses().SetClass('9', set);
    PictureClasses().SetClass('a', set);
    EntryScreen box;
    ASSERT_EQ(box.Init(Rect{30, 11, 50, 13}, kDoubleFrame), status::kOk);
    box.AddString(3, 2, "Name:", 9, 2, name, Picture("99999999"), 0);
    box.AddText(17, 2, ".");
    box.AddString(0, 0, "", 18, 2, ext, Picture("aaa"), 0);
    ASSERT_TRUE(box.AddEnterAsDone());
    // "." now acts as Tab and is not typed, so a name shorter than its eight places can be ended
    // with it.
    ASSERT_TRUE(box.Commands().Add(kCmdTab, platform::KeyForChar('.')));
    // "klä_1" fills five of eight places, the point moves to the extension, and "Db2" replaces
    // "DAT" because its first character starts the field afresh.
    Term().Type(Cp437("klä_1.").str()).Type("Db2").Key(key::kEnter);
    EXPECT_EQ(box.Run(), kCmdDone);
  }
  EXPECT_EQ(name, Cp437("klä_1").str());
  EXPECT_EQ(ext, "Db2");
  // Both classes changed inside the block must be as they were, or later tests would see pictures
  // that accept other characters.
  EXPECT_EQ(SaveCharClasses(), before);
}

}  // namespace
}  // namespace termello::toolkit
