// Character classes of the picture characters and the position rules of pictures.
#include "toolkit/picture.hpp"

#include "platform/cp437.hpp"
#include "toolkit/desktop.hpp"

namespace termello::toolkit {

namespace {
// Pairs small / capital in CP437.
constexpr std::uint8_t kSmall[] = {0x84, 0x94, 0x81, 0x82, 0x86, 0x91, 0x87, 0xA4};
// Entry i is the capital of kSmall[i]. Both tables must keep the same length and order, because
// the case functions search one and index the other with the position found.
constexpr std::uint8_t kCapital[] = {0x8E, 0x99, 0x9A, 0x90, 0x8F, 0x92, 0x80, 0xA5};
}  // namespace

std::uint8_t UpperCp437(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint8_t>(ch - 32);
  for (std::size_t i = 0; i < sizeof kSmall; ++i)
    if (kSmall[i] == ch) return kCapital[i];
  // Digits, signs and bytes that are already capitals fall through to here and come back as they
  // are.
  return ch;
}

std::uint8_t LowerCp437(std::uint8_t ch) {
  if (ch >= 'A' && ch <= 'Z') return static_cast<std::uint8_t>(ch + 32);
  for (std::size_t i = 0; i < sizeof kCapital; ++i)
    if (kCapital[i] == ch) return kSmall[i];
  return ch;
}

bool CharClasses::IsPictureChar(std::uint8_t c) {
  return c == 'X' || c == '9' || c == 'a' || c == 'd' || c == 'm' || c == 'y';
}

void CharClasses::SetClass(std::uint8_t pictureChar, const Set& set) {
  // Without this test a literal could get a set of its own, which Picture::Accepts would not look
  // at, since it compares literals directly.
  if (IsPictureChar(pictureChar)) sets_[pictureChar] = set;
}

CharClasses CharClasses::Defaults() {
  CharClasses c;
  Set any, digits, letters;
  // Starting at 32 keeps control bytes out of fields, even for X.
  for (int b = 32; b < 256; ++b) any.set(b);
  for (int b = '0'; b <= '9'; ++b) digits.set(b);
  for (int b = 'A'; b <= 'Z'; ++b) letters.set(b).set(b + 32);
  for (std::uint8_t b : kSmall) letters.set(b);
  for (std::uint8_t b : kCapital) letters.set(b);
  // Set singly because it has no partner in the two tables, so both case functions leave it as it
  // is.
  letters.set(0xE1);  // ß
  c.sets_['X'] = any;
  c.sets_['9'] = digits;
  c.sets_['d'] = digits;
  c.sets_['m'] = digits;
  c.sets_['y'] = digits;
  c.sets_['a'] = letters;
  return c;
}

CharClasses::Set CharSet(std::string_view cp437) {
  CharClasses::Set s;
  // The cast matters where char is signed: byte 0x84 would otherwise be negative and turn into an
  // index far beyond 255, on which bitset::set throws.
  for (char ch : cp437) s.set(static_cast<std::uint8_t>(ch));
  return s;
}

CharClasses& PictureClasses() { return TheDesktop().pictureClasses; }

// Returns a copy, so later SetClass calls on the table do not change what was saved.
CharClasses SaveCharClasses() { return PictureClasses(); }
void RestoreCharClasses(const CharClasses& saved) { PictureClasses() = saved; }

bool Picture::HasLiterals() const {
  for (std::size_t i = 0; i < text_.size(); ++i)
    if (IsLiteral(i)) return true;
  return false;
}

bool Picture::Accepts(std::size_t pos, std::uint8_t ch, const CharClasses& classes) const {
  if (pos >= text_.size()) return false;
  const auto p = static_cast<std::uint8_t>(text_[pos]);
  if (!CharClasses::IsPictureChar(p)) return ch == p;
  return classes.Accepts(p, ch);
}

std::string Picture::Blank() const {
  std::string s(text_.size(), ' ');
  for (std::size_t i = 0; i < text_.size(); ++i)
    if (IsLiteral(i)) s[i] = text_[i];
  return s;
}

std::size_t Picture::NextSlot(std::size_t pos) const {
  while (pos < text_.size() && IsLiteral(pos)) ++pos;
  // A pos already beyond the end is also brought back to Length().
  return pos < text_.size() ? pos : text_.size();
}

std::size_t Picture::PrevSlot(std::size_t pos) const {
  // Steps back before testing, so pos itself is not a candidate: in "dd.mm.yyyy", pos 3 passes the
  // dot at 2 and gives 1. From pos 0 the loop does not run.
  while (pos > 0) {
    --pos;
    if (!IsLiteral(pos)) return pos;
  }
  return std::string::npos;
}

bool Picture::IsEmpty(std::string_view text) const {
  // Literals do not count as input, so "  .  .    " is empty under a date picture. Bytes beyond
  // the picture are not looked at.
  for (std::size_t i = 0; i < text.size() && i < text_.size(); ++i)
    if (!IsLiteral(i) && text[i] != ' ') return false;
  return true;
}

}  // namespace termello::toolkit
