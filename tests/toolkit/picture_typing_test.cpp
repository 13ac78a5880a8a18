// Typing into fields by their pictures: literals skipped and accepted, character classes (and
// their save/restore), upper-casing, first key replaces, the edit keys of free and template fields.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.hpp"
#include "toolkit/field_editor.hpp"
#include "toolkit/picture.hpp"

namespace termello::toolkit {
namespace {

using platform::Cp437;

// Types every byte of keys; returns how many were accepted.
int TypeAll(FieldEditor& e, std::string_view keys) {
  int n = 0;
  for (char c : keys) n += e.Type(static_cast<std::uint8_t>(c));
  return n;
}

struct TypingCase {
  const char* picture;
  const char* keys;
  const char* shown;
};

class PictureTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(PictureTyping, GivesTheText) {
  const auto& c = GetParam();
  FieldEditor e(Picture(c.picture), false);
  TypeAll(e, c.keys);
  EXPECT_EQ(e.Text(), c.shown) << "picture " << c.picture << " keys " << c.keys;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureTyping,
    ::testing::Values(
        // Literals are skipped while typing ...
        TypingCase{"dd.mm.yyyy", "01052024", "01.05.2024"},
        // ... and accepted when typed; a typed dot ends the part early.
        TypingCase{"dd.mm.yyyy", "01.05.2024", "01.05.2024"},
        TypingCase{"dd.mm.yyyy", "1.5.2024", "1 .5 .2024"},
        TypingCase{"9.99", "150", "1.50"},
        TypingCase{"9.99", "1.5", "1.5 "},
        // A digit picture refuses letters; a letter picture refuses digits.
        TypingCase{"9999", "1a2b", "12"},
        TypingCase{"aaa", "d1a", "da"},
        // Letters of the letter class include the umlauts.
        TypingCase{"aaaa", "\x84\x94\x81\xE1", "\x84\x94\x81\xE1"},
        // A full field refuses further characters (insert mode).
        TypingCase{"XXX", "abcd", "abc"},
        // Typing past the last position of a template keeps the field whole.
        TypingCase{"dd.mm.yyyy", "010520245", "01.05.2025"}));

TEST(PictureTypingRules, UpperCasingTurnsLettersIntoCapitals) {
  FieldEditor e(Picture::AnyOf(12), true);
  TypeAll(e, Cp437("mädchen 1ö"));
  EXPECT_EQ(e.Text(), Cp437("MÄDCHEN 1Ö").str());
}

TEST(PictureTypingRules, FirstKeyReplacesTheOldContentsOtherKeysKeepThem) {
  FieldEditor e(Picture::AnyOf(10), false);
  e.Load("Deutsch");
  EXPECT_TRUE(e.Type('M'));
  EXPECT_EQ(e.Text(), "M");

  e.Load("Deutsch");
  e.End();
  e.Type('e');
  EXPECT_EQ(e.Text(), "Deutsche");
}

TEST(PictureTypingRules, RefusedFirstKeyKeepsTheOldContents) {
  FieldEditor e(Picture("9999"), false);
  e.Load("1234");
  EXPECT_FALSE(e.Type('x'));
  EXPECT_EQ(e.Text(), "1234");
  EXPECT_FALSE(e.Modified());
}

TEST(PictureTypingRules, FreeFieldInsertOvertypeAndDeletes) {
  FieldEditor e(Picture::AnyOf(6), false);
  e.Load("abcd");
  e.Home();
  e.Right();
  e.Type('X');  // insert
  EXPECT_EQ(e.Text(), "aXbcd");
  e.ToggleInsert();
  e.Type('Y');  // overtype
  EXPECT_EQ(e.Text(), "aXYcd");
  e.Backspace();
  EXPECT_EQ(e.Text(), "aXcd");
  e.Delete();
  EXPECT_EQ(e.Text(), "aXd");
  e.Clear();
  EXPECT_EQ(e.Text(), "");
  EXPECT_EQ(e.Cursor(), 0u);
  EXPECT_TRUE(e.Modified());
}

TEST(PictureTypingRules, TemplateCursorNeverRestsOnALiteral) {
  FieldEditor e(Picture("dd.mm.yyyy"), false);
  e.Load("01.05.2024");
  e.Home();
  e.Right();
  e.Right();
  EXPECT_EQ(e.Cursor(), 3u);  // over the dot
  e.Left();
  EXPECT_EQ(e.Cursor(), 1u);
  e.Right();
  e.Backspace();  // blanks the day's second digit, the dot stays
  EXPECT_EQ(e.Text(), "0 .05.2024");
  e.Clear();
  EXPECT_EQ(e.Text(), "  .  .    ");
  EXPECT_EQ(e.Value(), "");
}

TEST(PictureTypingRules, LoadCutsLongTextToTheWidth) {
  FieldEditor e(Picture::AnyOf(3), false);
  e.Load("abcdef");
  EXPECT_EQ(e.Text(), "abc");
}

TEST(CharacterClasses, InstalledClassesApplyAndRestore) {
  const CharClasses before = SaveCharClasses();
  {
    ScopedCharClasses keep;
    const auto set = CharSet(Cp437(" -0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyzüäö"));
    PictureClasses().SetClass('9', set);
    PictureClasses().SetClass('a', set);
    FieldEditor name(Picture("99999999"), false);
    TypeAll(name, "my_db-1");
    EXPECT_EQ(name.Text(), "my_db-1");
    FieldEditor ext(Picture("aaa"), false);
    TypeAll(ext, "D4t");
    EXPECT_EQ(ext.Text(), "D4t");
    // Bytes outside the installed set stay refused.
    FieldEditor other(Picture("9999"), false);
    EXPECT_FALSE(other.Type('.'));
  }
  EXPECT_EQ(SaveCharClasses(), before);
  FieldEditor digits(Picture("9999"), false);
  TypeAll(digits, "a1_");
  EXPECT_EQ(digits.Text(), "1");
}

TEST(CharacterClasses, LiteralsCannotBeGivenAClass) {
  CharClasses c = CharClasses::Defaults();
  c.SetClass('.', CharSet("x"));
  EXPECT_EQ(c, CharClasses::Defaults());
  EXPECT_TRUE(Picture("9.99").Accepts(1, '.', c));
  EXPECT_FALSE(Picture("9.99").Accepts(1, 'x', c));
}

}  // namespace
}  // namespace termello::toolkit
