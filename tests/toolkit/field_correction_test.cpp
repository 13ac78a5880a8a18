// Correcting a field on the headless screen: a value the field refused is typed again from the
// field's start, and Backspace at the end of a full field removes its last character. Both for
// every kind of typed field the planner's forms use: text, file name, date, number and real.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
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

constexpr Rect kInside{5, 5, 75, 15};
constexpr int kFieldX = 14, kFieldY = 2;

enum class Kind {
  kText8,    // a name of 8 characters ("XXXXXXXX")
  kText12,   // a text of 12 characters, as the input boxes have
  kName8,    // the file-name box's name ("99999999")
  kDate,     // "dd.mm.yyyy"
  kNumber1,  // the year number: "9", 1..99
  kNumber2,  // "99", 1..99
  kReal,     // a grade: "9.99", 0..6
};

// One form with one field of the kind; its variable read back as text.
class FieldCorrection : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_EQ(form.Init(kInside, kDoubleBarFrame), status::kOk);
    form.errorProc = [this](std::string_view m) { errors.emplace_back(m); };
  }

  EntryField& Add(Kind kind, const std::string& start) {
    switch (kind) {
      case Kind::kText8:
      case Kind::kText12:
        text = start;
        return form.AddString(3, kFieldY, "Text:", kFieldX, kFieldY, text,
                              Picture::AnyOf(kind == Kind::kText8 ? 8 : 12), 1);
      case Kind::kName8:
        text = start;
        return form.AddString(3, kFieldY, "Name:", kFieldX, kFieldY, text, Picture("99999999"), 1);
      case Kind::kDate:
        datum = platform::PString<40>(start);
        return form.AddDate(3, kFieldY, "Datum:", kFieldX, kFieldY, datum, kDatePicture, 1);
      case Kind::kNumber1:
      case Kind::kNumber2:
        number = start.empty() ? 0 : std::stoi(start);
        return form.AddNumber(3, kFieldY, "Nr:", kFieldX, kFieldY, number,
                              Picture(kind == Kind::kNumber1 ? "9" : "99"), 1, 99, 1);
      case Kind::kReal:
        real = start.empty() ? 0 : std::stold(start);
        return form.AddReal(3, kFieldY, "Note:", kFieldX, kFieldY, real, "9.99", 0, 6, 1);
    }
    return form.AddString(3, kFieldY, "", kFieldX, kFieldY, text, Picture::AnyOf(1), 1);
  }

  // The field's cells as the screen shows them.
  std::string Shown(int n = 10) {
    return Text(kInside.x1 + kFieldX - 1, kInside.y1 + kFieldY - 1, n);
  }

  std::string Stored(Kind kind) const {
    switch (kind) {
      case Kind::kDate: return std::string(datum.view());
      case Kind::kNumber1:
      case Kind::kNumber2: return std::to_string(number);
      case Kind::kReal: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2Lf", real);
        return buf;
      }
      default: return text;
    }
  }

  EntryScreen form;
  std::vector<std::string> errors;
  std::string text;
  platform::PString<40> datum;
  int number = 0;
  long double real = 0;
};

// --- a refused value is typed again ---------------------------------------------------------

struct RefusedCase {
  const char* name;
  Kind kind;
  bool required;
  const char* refused;  // typed first and refused when the field is left
  const char* message;  // UTF-8
  const char* retyped;  // typed after the message
  const char* stored;
};

class RefusedValue : public FieldCorrection, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedValue, IsTypedAgainFromTheFieldsStart) {
  const RefusedCase& c = GetParam();
  Add(c.kind, "").required = c.required;
  // Where the cursor stands when the form waits for the first key after the message.
  std::optional<platform::CursorState> afterMessage;
  form.Commands().hooks.keyPressed = [&] {
    if (!errors.empty() && !afterMessage) afterMessage = TheScreen().Cursor();
    return Input().EventWaiting();
  };
  Term().Type(c.refused).Key(key::kTab).Type(c.retyped).Key(key::kCtrlEnter).Key(key::kEsc);
  EXPECT_EQ(form.Run(), kCmdDone) << Dump();
  EXPECT_EQ(errors, std::vector<std::string>{platform::Utf8ToCp437(c.message)});
  EXPECT_EQ(Stored(c.kind), c.stored);
  ASSERT_TRUE(afterMessage.has_value());
  EXPECT_EQ(afterMessage->x, kInside.x1 + kFieldX - 1);
  EXPECT_EQ(afterMessage->y, kInside.y1 + kFieldY - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedValue,
    ::testing::Values(
        RefusedCase{"DayThatTheMonthLacks", Kind::kDate, false, "31042024", "Ungültiges Datum",
                    "30042024", "30.04.2024"},
        RefusedCase{"OneDigitNumberBelowItsRange", Kind::kNumber1, false, "0",
                    "Wert muß zwischen 1 und 99 liegen", "5", "5"},
        RefusedCase{"TwoDigitNumberBelowItsRange", Kind::kNumber2, false, "00",
                    "Wert muß zwischen 1 und 99 liegen", "12", "12"},
        RefusedCase{"RealAboveItsRange", Kind::kReal, false, "7", "Wert muß zwischen 0 und 6 liegen",
                    "25", "2.50"},
        RefusedCase{"RequiredTextOfBlanks", Kind::kText8, true, "  ", "Feld muß eingegeben werden",
                    "Bert", "Bert"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldCorrection, RefusedValueLeftAsItStandsIsRefusedAgain) {
  Add(Kind::kDate, "");
  std::string shownAfterMessage;
  form.Commands().hooks.keyPressed = [&] {
    if (errors.size() == 1 && shownAfterMessage.empty()) shownAfterMessage = Shown();
    return Input().EventWaiting();
  };
  Term().Type("31042024").Key(key::kTab).Key(key::kTab).Key(key::kEsc);
  EXPECT_EQ(form.Run(), kCmdQuit);
  EXPECT_EQ(shownAfterMessage, "31.04.2024");  // the refused text stays to be corrected
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(datum.view(), "");
}

// --- Backspace at the end of a full field -----------------------------------------------------

struct EndCase {
  const char* name;
  Kind kind;
  const char* start;
  std::vector<platform::KeyCode> keys;
  const char* stored;
};

platform::KeyCode K(char c) { return platform::KeyForChar(static_cast<std::uint8_t>(c)); }

class FullFieldEnd : public FieldCorrection, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FullFieldEnd, BackspaceRemovesTheLastCharacter) {
  const EndCase& c = GetParam();
  Add(c.kind, c.start);
  for (platform::KeyCode k : c.keys) Term().Key(k);
  Term().Key(key::kCtrlEnter).Key(key::kEsc);
  EXPECT_EQ(form.Run(), kCmdDone) << Dump();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Stored(c.kind), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FullFieldEnd,
    ::testing::Values(
        EndCase{"NameAfterEnd", Kind::kText8, "ABCDEFGH", {key::kEnd, key::kBackspace, K('X')},
                "ABCDEFGX"},
        EndCase{"NameTypedFull", Kind::kText8, "", {K('A'), K('B'), K('C'), K('D'), K('E'), K('F'),
                K('G'), K('H'), key::kBackspace, K('X')}, "ABCDEFGX"},
        EndCase{"NameTwiceBack", Kind::kText8, "ABCDEFGH",
                {key::kEnd, key::kBackspace, key::kBackspace, K('X')}, "ABCDEFX"},
        EndCase{"TextOfTwelve", Kind::kText12, "Mathematik12",
                {key::kEnd, key::kBackspace, K('3')}, "Mathematik13"},
        EndCase{"FileName", Kind::kName8, "12345678", {key::kEnd, key::kBackspace, K('9')},
                "12345679"},
        EndCase{"Date", Kind::kDate, "01.05.2024", {key::kEnd, key::kBackspace, K('5')},
                "01.05.2025"},
        EndCase{"DateTypedFull", Kind::kDate, "", {K('0'), K('1'), K('0'), K('5'), K('2'), K('0'),
                K('2'), K('4'), key::kBackspace, K('5')}, "01.05.2025"},
        EndCase{"DateTwiceBack", Kind::kDate, "01.05.2024",
                {key::kEnd, key::kBackspace, key::kBackspace, K('9'), K('9')}, "01.05.2099"},
        EndCase{"OneDigitNumber", Kind::kNumber1, "5", {key::kEnd, key::kBackspace, K('7')}, "7"},
        EndCase{"TwoDigitNumber", Kind::kNumber2, "12", {key::kEnd, key::kBackspace, K('5')},
                "15"},
        EndCase{"Real", Kind::kReal, "1.5", {key::kEnd, key::kBackspace, K('7')}, "1.57"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace termello::toolkit
