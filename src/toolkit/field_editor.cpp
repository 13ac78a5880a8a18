// The editing model of one entry field (see field_editor.hpp for the rules).
#include "toolkit/field_editor.hpp"

#include <algorithm>

namespace termello::toolkit {

void FieldEditor::Load(std::string_view text) {
  // This comes first because Settle() and MaxCursor() go by template_.
  template_ = picture_.HasLiterals();
  if (template_) {
    text_ = picture_.Blank();
    // Characters are laid over by position and those falling on a literal are dropped:
    // "01/05/2024" loaded into "dd.mm.yyyy" becomes "01.05.2024".
    for (std::size_t i = 0; i < text.size() && i < text_.size(); ++i)
      if (!picture_.IsLiteral(i)) text_[i] = text[i];
  } else if (Scrolling()) {
    text_.assign(text);
  } else {
    text_.assign(text.substr(0, std::min(text.size(), Width())));
  }
  cursor_ = 0;
  offset_ = 0;
  Settle();
  firstKey_ = true;
  modified_ = false;
}

void FieldEditor::Restart() {
  cursor_ = 0;
  Settle();
  firstKey_ = true;
  skipped_ = false;
}

std::string FieldEditor::Value() const {
  if (template_) return picture_.IsEmpty(text_) ? std::string() : text_;
  std::string v = text_;
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return v;
}

// A free field of width 10 gives 4 for a text of 4 characters, the cell after it, but 9 for a text
// of 10, its last cell. A template gives its last free position, or 0 if it has none.
std::size_t FieldEditor::MaxCursor() const {
  if (Width() == 0) return 0;
  if (template_) {
    const std::size_t last = picture_.PrevSlot(Width());
    return last == std::string::npos ? 0 : last;
  }
  if (Scrolling()) return text_.size();
  return std::min(text_.size(), Width() - 1);
}

bool FieldEditor::AtEndOfFullField() const {
  if (Width() == 0 || Scrolling() || cursor_ != MaxCursor()) return false;
  // The literal test covers a picture without free positions, where MaxCursor() is 0 and the
  // cursor stands on a literal.
  if (template_) return !picture_.IsLiteral(cursor_) && text_[cursor_] != ' ';
  return text_.size() == Width();
}

void FieldEditor::Follow() {
  if (!Scrolling() || Width() == 0) {
    offset_ = 0;
    return;
  }
  // No blank cells at the end while text lies hidden before the window: the window ends at the
  // cell after the last character at the latest, where the cursor may stand.
  const std::size_t end = text_.size() + 1;
  // With width 10 and 25 characters, end is 26 and the offset at most 16, which shows the cursor
  // at 25 in column 9.
  if (offset_ + Width() > end) offset_ = end > Width() ? end - Width() : 0;
  if (cursor_ < offset_) offset_ = cursor_;
  else if (cursor_ >= offset_ + Width()) offset_ = cursor_ - Width() + 1;
}

bool FieldEditor::TypeScrolling(std::uint8_t ch) {
  // A cursor beyond the picture is tested against its last character. Type() has already turned
  // away width 0, so the subtraction cannot wrap.
  if (!picture_.Accepts(std::min(cursor_, Width() - 1), ch)) return false;
  std::string next = text_;
  if (insert_ || cursor_ >= next.size()) next.insert(cursor_, 1, static_cast<char>(ch));
  else next[cursor_] = static_cast<char>(ch);
  // The whole new text is measured before it replaces the old one, so a refusal changes nothing.
  if (!Fits(next)) return false;
  text_ = std::move(next);
  modified_ = true;
  ++cursor_;
  Follow();
  return true;
}

void FieldEditor::Settle() {
  if (!template_) {
    cursor_ = std::min(cursor_, MaxCursor());
    Follow();
    return;
  }
  // Moves forward first, and back to the last free position only if none follows: in "dd.mm.yyyy"
  // 2 becomes 3, and 10 becomes 9.
  const std::size_t next = picture_.NextSlot(cursor_);
  cursor_ = next < Width() ? next : MaxCursor();
}

bool FieldEditor::Type(std::uint8_t ch) {
  if (Width() == 0) return false;
  // Both conversions come before any Accepts() test, so the picture judges the character that
  // would be stored.
  if (upper_) ch = UpperCp437(ch);
  if (decimalComma_ && ch == ',') ch = '.';
  if (firstKey_) {
    // The replacing first key is tested against an empty field, so a refused key keeps the old
    // contents.
    FieldEditor probe = *this;
    // With the flag off, the nested Type() takes the normal path instead of coming back here.
    probe.firstKey_ = false;
    probe.Clear();
    if (!probe.Type(ch)) return false;
    *this = probe;
    return true;
  }
  if (template_) {
    // The flag lasts for one key. In "dd.mm.yyyy" typing "01" moves the cursor from 1 over the
    // point to 3; a "." typed now is swallowed. Without the flag it would match the point at 5 and
    // jump to 6, past the month.
    const bool skipped = skipped_;
    skipped_ = false;
    if (!picture_.Accepts(cursor_, ch)) {
      if (skipped && cursor_ > 0 && picture_.IsLiteral(cursor_ - 1) &&
          static_cast<std::uint8_t>(picture_.Text()[cursor_ - 1]) == ch)
        return true;
      // A literal typed: skip to the position after its next occurrence.
      for (std::size_t i = cursor_; i < Width(); ++i) {
        if (picture_.IsLiteral(i) && static_cast<std::uint8_t>(picture_.Text()[i]) == ch) {
          const std::size_t next = picture_.NextSlot(i + 1);
          if (next >= Width()) return false;
          cursor_ = next;
          return true;
        }
      }
      return false;
    }
    text_[cursor_] = static_cast<char>(ch);
    modified_ = true;
    const std::size_t next = picture_.NextSlot(cursor_ + 1);
    // At the last free position the cursor stays, and a further character overwrites it.
    if (next < Width()) {
      skipped_ = next > cursor_ + 1;
      cursor_ = next;
    }
    return true;
  }
  if (Scrolling()) return TypeScrolling(ch);
  if (!picture_.Accepts(cursor_, ch)) return false;
  // Overtype at the end of the text has nothing to replace and inserts too. It needs no width
  // test, as in a full field the cursor is always on a character.
  if (insert_ || cursor_ >= text_.size()) {
    if (insert_ && text_.size() >= Width()) return false;
    text_.insert(cursor_, 1, static_cast<char>(ch));
  } else {
    text_[cursor_] = static_cast<char>(ch);
  }
  modified_ = true;
  if (cursor_ + 1 < Width()) ++cursor_;
  else if (text_.size() < Width()) ++cursor_;
  return true;
}

// At the first free position PrevSlot() finds nothing and the cursor stays.
void FieldEditor::Left() {
  EndFirstKey();
  if (template_) {
    const std::size_t prev = picture_.PrevSlot(cursor_);
    if (prev != std::string::npos) cursor_ = prev;
  } else if (cursor_ > 0) {
    --cursor_;
  }
  Follow();
}

void FieldEditor::Right() {
  EndFirstKey();
  if (template_) {
    const std::size_t next = picture_.NextSlot(cursor_ + 1);
    if (next < Width()) cursor_ = next;
  } else if (cursor_ < MaxCursor()) {
    ++cursor_;
  }
  Follow();
}

void FieldEditor::Home() {
  EndFirstKey();
  cursor_ = 0;
  Settle();
}

void FieldEditor::End() {
  EndFirstKey();
  if (template_) {
    // After the last filled position.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < Width(); ++i)
      if (!picture_.IsLiteral(i) && text_[i] != ' ') pos = i + 1;
    // This may be a literal or the cell past the field, which Settle() corrects: with only "01"
    // filled in "dd.mm.yyyy" pos is 2 and the cursor goes to 3.
    cursor_ = pos;
    Settle();
  } else {
    cursor_ = MaxCursor();
    Follow();
  }
}

// Blanks before the cursor are passed first, then the word: in "ab cd" the cursor goes from 5 to
// 3, then to 0.
void FieldEditor::WordLeft() {
  EndFirstKey();
  if (template_) return Home();
  while (cursor_ > 0 && text_[cursor_ - 1] == ' ') --cursor_;
  while (cursor_ > 0 && text_[cursor_ - 1] != ' ') --cursor_;
  Follow();
}

void FieldEditor::WordRight() {
  EndFirstKey();
  if (template_) return End();
  while (cursor_ < text_.size() && text_[cursor_] != ' ') ++cursor_;
  while (cursor_ < text_.size() && text_[cursor_] == ' ') ++cursor_;
  // In a full field that does not scroll, the loops can end at Width(), one past the last cell.
  cursor_ = std::min(cursor_, MaxCursor());
  Follow();
}

void FieldEditor::Backspace() {
  EndFirstKey();
  // The cursor cannot go past the field, so in a full one it shows the end on the last cell.
  const bool atEnd = AtEndOfFullField();
  if (template_) {
    // In a filled "dd.mm.yyyy" the first Backspace blanks position 9 and stays there; the next
    // finds it blank, moves to 8 and blanks that.
    if (!atEnd) {
      const std::size_t prev = picture_.PrevSlot(cursor_);
      if (prev == std::string::npos) return;
      cursor_ = prev;
    }
    text_[cursor_] = ' ';
    modified_ = true;
    return;
  }
  if (atEnd) {
    // The cursor needs no step back: with width 10 it stays on 9, now the cell after the remaining
    // 9 characters.
    text_.pop_back();
  } else {
    if (cursor_ == 0) return;
    text_.erase(--cursor_, 1);
  }
  modified_ = true;
  Follow();
}

void FieldEditor::Delete() {
  EndFirstKey();
  if (template_) {
    // Nothing shifts left, since characters would have to cross the literals.
    text_[cursor_] = ' ';
    modified_ = true;
    return;
  }
  if (cursor_ < text_.size()) {
    text_.erase(cursor_, 1);
    modified_ = true;
  }
  Follow();
}

void FieldEditor::Clear() {
  EndFirstKey();
  text_ = template_ ? picture_.Blank() : std::string();
  cursor_ = 0;
  Settle();
  modified_ = true;
}

}  // namespace termello::toolkit
