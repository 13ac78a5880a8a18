// A field that scrolls: its text is longer than its width, the field shows the window around the
// cursor, the edit keys work over the whole text, and the limit is counted as the caller measures
// it (here: bytes in UTF-8, where an umlaut takes two).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/cp437.hpp"
#include "toolkit/field_editor.hpp"
#include "toolkit/picture.hpp"

namespace termello::toolkit {
namespace {

using platform::Cp437;

std::size_t Utf8Bytes(std::string_view cp437) { return platform::Cp437ToUtf8(cp437).size(); }

FieldEditor Scrolling(std::string_view picture, std::size_t limit) {
  FieldEditor e(Picture(picture), false);
  e.SetScroll({limit, Utf8Bytes});
  e.Load({});
  return e;
}

// Plays keys: plain characters are typed, {Home} {End} {Left} {Right} {Bs} {Del} {Ins} {WordLeft}
// are the edit keys.
void Play(FieldEditor& e, std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '{') {
      (void)e.Type(static_cast<std::uint8_t>(keys[i]));  // a refused key is part of the case
      continue;
    }
    const std::size_t close = keys.find('}', i);
    const std::string_view k = keys.substr(i + 1, close - i - 1);
    i = close;
    if (k == "Home") e.Home();
    else if (k == "End") e.End();
    else if (k == "Left") e.Left();
    else if (k == "Right") e.Right();
    else if (k == "Bs") e.Backspace();
    else if (k == "Del") e.Delete();
    else if (k == "Ins") e.ToggleInsert();
    else if (k == "WordLeft") e.WordLeft();
    else ADD_FAILURE() << "no key " << k;
  }
}

struct ScrollCase {
  const char* what;
  const char* picture;
  std::size_t limit;
  const char* keys;  // UTF-8, played as CP437
  const char* text;  // UTF-8
  const char* shown;
  std::size_t column;  // of the cursor inside the field
};

class ScrollingField : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollingField, KeepsTheWholeTextAndShowsTheCursorsWindow) {
  const ScrollCase& c = GetParam();
  FieldEditor e = Scrolling(c.picture, c.limit);
  Play(e, platform::Utf8ToCp437(c.keys));
  EXPECT_EQ(platform::Cp437ToUtf8(e.Text()), c.text) << c.what;
  EXPECT_EQ(platform::Cp437ToUtf8(e.Shown()), c.shown) << c.what;
  EXPECT_EQ(e.CursorColumn(), c.column) << c.what;
  EXPECT_EQ(e.Offset() + e.CursorColumn(), e.Cursor()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollingField,
    ::testing::Values(
        // Typed past the width: the window follows, the cursor after the last character.
        ScrollCase{"typed", "XXXXXXXX", 255, "Klasse 10b Prüfungen", "Klasse 10b Prüfungen", "üfungen", 7},
        ScrollCase{"home", "XXXXXXXX", 255, "Klasse 10b Prüfungen{Home}", "Klasse 10b Prüfungen", "Klasse 1", 0},
        ScrollCase{"home end", "XXXXXXXX", 255, "Klasse 10b Prüfungen{Home}{End}", "Klasse 10b Prüfungen", "üfungen",
                   7},
        // Left inside the window leaves it; past its start it scrolls back one by one.
        ScrollCase{"left", "XXXXXXXX", 255, "Klasse 10b Prüfungen{Left}{Left}", "Klasse 10b Prüfungen", "üfungen", 5},
        ScrollCase{"left past", "XXXXXXXX", 255, "Klasse 10b Prüfungen{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}",
                   "Klasse 10b Prüfungen", "rüfungen", 0},
        ScrollCase{"right past", "XXXXXXXX", 255, "Klasse 10b Prüfungen{Home}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}",
                   "Klasse 10b Prüfungen", "asse 10b", 7},
        // Backspace at the end shows one more character in front instead of a blank behind.
        ScrollCase{"backspace", "XXXXXXXX", 255, "Klasse 10b Prüfungen{Bs}", "Klasse 10b Prüfunge", "rüfunge", 7},
        ScrollCase{"backspace middle", "XXXXXXXX", 255, "Klasse 10b Prüfungen{WordLeft}{Bs}",
                   "Klasse 10bPrüfungen", "Prüfunge", 0},
        ScrollCase{"delete", "XXXXXXXX", 255, "Klasse 10b Prüfungen{Home}{Del}", "lasse 10b Prüfungen", "lasse 10", 0},
        // Insert and overtype in the middle of a long text.
        ScrollCase{"insert", "XXXXXXXX", 255, "Klasse 10b Prüfungen{Home}{Right}{Right}{Right}X", "KlaXsse 10b Prüfungen",
                   "KlaXsse ", 4},
        ScrollCase{"overtype", "XXXXXXXX", 255, "Klasse 10b Prüfungen{Home}{Ins}Gruppe", "Gruppe 10b Prüfungen",
                   "Gruppe 1", 6},
        // The limit counts as the disk does: "ä" two bytes, so 6 of them fill 12.
        ScrollCase{"umlauts", "XXXXXXXX", 12, "äääääää", "ääääää", "ääääää", 6},
        ScrollCase{"ascii", "XXXXXXXX", 12, "abcdefghijklm", "abcdefghijkl", "fghijkl", 7},
        ScrollCase{"insert at the limit", "XXXXXXXX", 12, "abcdefghijkl{Home}x", "abcdefghijkl", "abcdefgh", 0},
        // The limit holds in overtype too, where a wider character replaces a narrower one.
        ScrollCase{"overtype at the limit", "XXXXXXXX", 12, "abcdefghijkl{Home}{Ins}ß", "abcdefghijkl", "abcdefgh", 0},
        ScrollCase{"overtype same width", "XXXXXXXX", 12, "abcdefghijkl{Home}{Ins}x", "xbcdefghijkl", "xbcdefgh", 1},
        // Beyond the width every position takes the class of the picture's last character.
        ScrollCase{"class", "99999999", 255, "123456789a0", "1234567890", "4567890", 7}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(ScrollingFieldRules, ALongTextLoadedShowsItsStartAndTheFirstKeyReplacesAllOfIt) {
  FieldEditor e = Scrolling("XXXXXXXX", 255);
  e.Load(Cp437("Klasse 10b Prüfungen"));
  EXPECT_EQ(e.Shown(), "Klasse 1");
  EXPECT_EQ(e.Cursor(), 0u);
  EXPECT_TRUE(e.Type('x'));
  EXPECT_EQ(e.Text(), "x");
  EXPECT_EQ(e.Offset(), 0u);
}

TEST(ScrollingFieldRules, AFieldWithoutScrollStillCutsAtItsWidth) {
  FieldEditor e(Picture("XXXXXXXX"), false);
  Play(e, "Klasse 10b");
  EXPECT_EQ(e.Text(), "Klasse 1");
  EXPECT_EQ(e.Shown(), "Klasse 1");
  EXPECT_EQ(e.Offset(), 0u);
}

}  // namespace
}  // namespace termello::toolkit
