// The editing model of one entry field, without any screen: the text, the cursor, insert or
// overtype, and the typing rules of its picture.
//
// Contract:
// - A free field (a picture without literals, such as "XXXXXXXXXX" or "99999999") holds a text of
//   at most Width() characters; inserting shifts the rest to the right and cuts it at the width.
// - A template field (a picture with literals, such as "dd.mm.yyyy") always holds the picture's
//   length, literals in place; typing overwrites the next free position, the cursor never rests
//   on a literal, and typing a literal moves past the next occurrence of it (so "1.5.2024" typed
//   into "dd.mm.yyyy" gives "1 .5 .2024", which the date check reads as 01.05.2024).
// - The first character typed after Load() or Restart() replaces the whole old contents; any other
//   editing key first ends that state. Restart() is for a text the field refused: the user types
//   the value again as on first entry, and until then the refused text stays (still modified).
// - At the last position of a full field (a free field holding Width() characters, a template
//   whose last free position is filled) the cursor stands after the last character: Backspace
//   removes that character, as End and then Backspace does in a field that is not full.
// - A real field (SetDecimalComma) takes a typed "," as its point ".", so "2,5" and "2.5" type
//   alike.
// - Type() refuses (false, nothing changed) a character the picture's class does not accept at
//   the position, or any character in a full free field in insert mode.
// - A scrolling field (SetScroll, free fields only) holds a text longer than its width, as long as
//   its measure of the text stays within the limit (a file name counts its bytes on disk). The
//   field shows a window of Width() characters that follows the cursor (Offset()); the cursor may
//   stand after the last character, so the rule of the full field above does not apply. Every
//   position accepts the class of the picture's last character.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/picture.hpp"

namespace termello::toolkit {

// How far a scrolling field's text may grow: measure(text) <= limit.
struct ScrollLimit {
  std::size_t limit = 0;
  std::function<std::size_t(std::string_view)> measure;
};

class FieldEditor {
 public:
  FieldEditor() = default;
  FieldEditor(Picture picture, bool upper) : picture_(std::move(picture)), upper_(upper) {
    Load({});
  }

  // New contents (cut to the width; a template field lays it over its blank form). Cursor to the
  // start, first-key-replaces armed, not modified.
  void Load(std::string_view text);
  // Cursor to the start and first-key-replaces armed again; text and modified state stay.
  void Restart();

  bool Type(std::uint8_t ch);
  void Left();
  void Right();
  void Home();
  void End();
  void WordLeft();
  void WordRight();
  void Backspace();
  void Delete();
  void Clear();  // Ctrl+Y
  void ToggleInsert() { insert_ = !insert_; }
  void SetInsert(bool on) { insert_ = on; }
  void SetDecimalComma(bool on) { decimalComma_ = on; }
  // Makes a free field scroll (see the contract); call before Load.
  void SetScroll(ScrollLimit limit) { scroll_ = std::move(limit); }

  // The text as shown (a template field: with its literals; a free field: as typed).
  const std::string& Text() const { return text_; }
  // The value: a free field without trailing blanks; a template field as shown, or empty when
  // all its free positions are blank.
  std::string Value() const;
  std::size_t Cursor() const { return cursor_; }
  // The first character shown (0 unless a scrolling field has moved on), the window of the text
  // the field shows (Width() characters at most) and the cursor's column inside the field.
  std::size_t Offset() const { return offset_; }
  std::string Shown() const { return text_.substr(std::min(offset_, text_.size()), Width()); }
  std::size_t CursorColumn() const { return cursor_ - offset_; }
  bool Scrolling() const { return static_cast<bool>(scroll_.measure); }
  bool Insert() const { return insert_; }
  bool Modified() const { return modified_; }
  bool FirstKeyPending() const { return firstKey_; }
  std::size_t Width() const { return picture_.Length(); }
  const Picture& GetPicture() const { return picture_; }
  bool Template() const { return template_; }

 private:
  void EndFirstKey() {
    firstKey_ = false;
    skipped_ = false;
  }
  std::size_t MaxCursor() const;
  // The cursor stands on the last position of a full field (see the contract).
  bool AtEndOfFullField() const;
  void Settle();  // moves the cursor of a template field off literals
  void Follow();  // moves a scrolling field's window to show the cursor
  bool Fits(const std::string& text) const { return scroll_.measure(text) <= scroll_.limit; }
  bool TypeScrolling(std::uint8_t ch);

  Picture picture_;
  bool upper_ = false;
  bool decimalComma_ = false;
  bool template_ = false;
  std::string text_;
  std::size_t cursor_ = 0;
  std::size_t offset_ = 0;
  ScrollLimit scroll_;
  bool insert_ = true;
  bool firstKey_ = true;
  bool modified_ = false;
  // The last key typed moved the cursor over a literal: typing that literal now is taken as it.
  bool skipped_ = false;
};

}  // namespace termello::toolkit
