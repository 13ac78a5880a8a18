// Pictures of entry fields and the character classes of their picture characters.
//
// A picture is a string of picture characters and literals. Picture characters:
//   X  any character              9  a digit             a  a letter
//   d  day digit   m  month digit   y  year digit   (date pictures such as "dd.mm.yyyy")
// Every other character is a literal: it stands in the field as it is, is skipped while typing
// and accepted when typed (the dots of "dd.mm.yyyy", the point of "9.99").
//
// Contract:
// - Which bytes a picture character accepts is a table of the desktop's (PictureClasses()). Callers
//   may change the class of a picture character (the file-name box installs its own set for 9
//   and a); SaveCharClasses / RestoreCharClasses, or a ScopedCharClasses, put the previous table
//   back afterwards.
// - Upper-casing (a per-field option) turns CP437 letters into capitals before the class test.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace termello::toolkit {

// The set of bytes each picture character accepts.
class CharClasses {
 public:
  using Set = std::bitset<256>;
  // The built-in classes: X every byte from blank upwards, 9/d/m/y the digits, a the letters
  // (ASCII and the CP437 letters with accents, umlauts and ß).
  static CharClasses Defaults();

  static bool IsPictureChar(std::uint8_t c);
  bool Accepts(std::uint8_t pictureChar, std::uint8_t ch) const { return sets_[pictureChar][ch]; }
  const Set& Of(std::uint8_t pictureChar) const { return sets_[pictureChar]; }
  // Sets the class of a picture character; other characters are literals and keep no class.
  void SetClass(std::uint8_t pictureChar, const Set& set);
  bool operator==(const CharClasses&) const = default;

 private:
  std::array<Set, 256> sets_{};
};

// A set of the bytes of a CP437 text (for SetClass).
CharClasses::Set CharSet(std::string_view cp437);

// The process-wide table every field reads.
CharClasses& PictureClasses();
CharClasses SaveCharClasses();
void RestoreCharClasses(const CharClasses& saved);

// Installs nothing by itself; restores the table it found when it goes out of scope.
class ScopedCharClasses {
 public:
  ScopedCharClasses() : saved_(SaveCharClasses()) {}
  ~ScopedCharClasses() { RestoreCharClasses(saved_); }
  ScopedCharClasses(const ScopedCharClasses&) = delete;
  ScopedCharClasses& operator=(const ScopedCharClasses&) = delete;

 private:
  CharClasses saved_;
};

// CP437 capital of a letter (a-z, ä ö ü é å æ ç ñ); other bytes unchanged.
std::uint8_t UpperCp437(std::uint8_t ch);
// CP437 small letter of a capital; other bytes unchanged (case-insensitive search).
std::uint8_t LowerCp437(std::uint8_t ch);

class Picture {
 public:
  Picture() = default;
  explicit Picture(std::string_view picture) : text_(picture) {}
  // A picture of `width` characters X (a plain text field).
  static Picture AnyOf(std::size_t width) { return Picture(std::string(width, 'X')); }

  const std::string& Text() const { return text_; }
  std::size_t Length() const { return text_.size(); }
  bool IsLiteral(std::size_t pos) const {
    return pos < text_.size() && !CharClasses::IsPictureChar(static_cast<std::uint8_t>(text_[pos]));
  }
  bool HasLiterals() const;
  // Whether ch may stand at pos (a literal position accepts only its literal).
  bool Accepts(std::size_t pos, std::uint8_t ch, const CharClasses& classes = PictureClasses()) const;
  // The empty field: literals in place, blanks at the other positions.
  std::string Blank() const;
  // The first position at or after pos that is not a literal (Length() when none).
  std::size_t NextSlot(std::size_t pos) const;
  // The last position before pos that is not a literal (npos when none).
  std::size_t PrevSlot(std::size_t pos) const;
  // True when every non-literal position of text is blank (or missing).
  bool IsEmpty(std::string_view text) const;

 private:
  std::string text_;
};

}  // namespace termello::toolkit
