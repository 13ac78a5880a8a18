// The fields of an entry screen: where a field stands, what it shows and accepts, and what it is
// bound to in the caller's variables.
//
// Contract:
// - A FieldValue binds a field to the caller: Load() gives the text to edit, Check() says whether
//   an edited text may leave the field (an empty string, or the message for the error procedure),
//   Store() writes an accepted text back. Choice fields change their variable on every step.
// - Kinds built here: text (std::string, PString<N> or any getter/setter pair), integer number
//   with a range, real number with a range by a real picture ("9.99"), date text by a date
//   picture, choice (a hook that steps the caller's value), yes/no ("J"/"N") and nested (a marker
//   whose command opens an editor of its own). Choice-like fields (IsChoice) are not typed into:
//   Space/"+" and "-" step them, and TypeChar may take a key as a value (J/N in a yes/no field).
// - An empty number or real field holds 0; it is shown empty when 0 lies outside its range, so an
//   untouched field never blocks the way through the form.
// - A marked field (option 10h of the status window: a figure that does not exist) is shown as
//   blank cells in the protected colour, its prompt stays, and the cursor never enters it; its
//   variable is neither shown nor changed.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pstring.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/field_editor.hpp"
#include "toolkit/picture.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::toolkit {

enum class FieldType : std::uint8_t { kText, kNumber, kDate, kReal, kChoice, kYesNo, kNested };

class FieldValue {
 public:
  virtual ~FieldValue() = default;
  virtual FieldType Type() const = 0;
  virtual std::string Load() const = 0;
  // Empty when text may be stored; otherwise the message (CP437).
  virtual std::string Check(std::string_view text, bool required) const = 0;
  virtual void Store(std::string_view text) = 0;
  // Choice-like fields are not typed into: Space/"+" and "-" step through their values.
  virtual bool IsChoice() const { return false; }
  virtual void Step(int /*delta*/) {}
  // A typed character that sets a choice-like value directly; false when it means nothing here.
  virtual bool TypeChar(std::uint8_t /*ch*/) { return false; }
  // A nested field is entered by a command of its own (the owner runs its editor).
  virtual bool Nested() const { return false; }
};

// Reads and writes the caller's text variable.
struct TextAccess {
  std::function<std::string()> get;
  std::function<void(std::string_view)> set;
};
inline TextAccess AccessOf(std::string& s) {
  return {[&s] { return s; }, [&s](std::string_view v) { s.assign(v); }};
}
template <std::size_t N>
TextAccess AccessOf(platform::PString<N>& s) {
  return {[&s] { return s.str(); }, [&s](std::string_view v) { s.assign(v); }};
}

// Reads and writes the caller's integer variable.
struct NumberAccess {
  std::function<long long()> get;
  std::function<void(long long)> set;
};
template <std::integral T>
NumberAccess AccessOf(T& n) {
  return {[&n] { return static_cast<long long>(n); }, [&n](long long v) { n = static_cast<T>(v); }};
}

// Reads and writes the caller's real variable (the caller converts to the stored 6-byte real).
struct RealAccess {
  std::function<long double()> get;
  std::function<void(long double)> set;
};
template <std::floating_point T>
RealAccess AccessOf(T& v) {
  return {[&v] { return static_cast<long double>(v); },
          [&v](long double x) { v = static_cast<T>(x); }};
}

// Reads and writes the caller's yes/no variable: a bool, or a byte holding 0 or 1.
struct FlagAccess {
  std::function<bool()> get;
  std::function<void(bool)> set;
};
template <std::integral T>
FlagAccess FlagAccessOf(T& v) {
  return {[&v] { return v != T{}; }, [&v](bool b) { v = static_cast<T>(b ? 1 : 0); }};
}

class TextValue : public FieldValue {
 public:
  explicit TextValue(TextAccess access) : access_(std::move(access)) {}
  FieldType Type() const override { return FieldType::kText; }
  std::string Load() const override { return access_.get(); }
  std::string Check(std::string_view text, bool required) const override;
  void Store(std::string_view text) override { access_.set(text); }

 private:
  TextAccess access_;
};

class NumberValue : public FieldValue {
 public:
  NumberValue(NumberAccess access, long long min, long long max)
      : access_(std::move(access)), min_(min), max_(max) {}
  FieldType Type() const override { return FieldType::kNumber; }
  std::string Load() const override;
  std::string Check(std::string_view text, bool required) const override;
  void Store(std::string_view text) override;

 private:
  NumberAccess access_;
  long long min_, max_;
};

// A real number laid out by a real picture ("9.99"): shown with the picture's decimals, checked
// against its range in those decimals (6.004 in "9.99" is 6.00 and lies in 0..6), stored
// rounded to them; an empty field stores 0.
class RealValue : public FieldValue {
 public:
  RealValue(RealAccess access, long double min, long double max, std::string picture)
      : access_(std::move(access)), min_(min), max_(max), picture_(std::move(picture)) {}
  FieldType Type() const override { return FieldType::kReal; }
  std::string Load() const override;
  std::string Check(std::string_view text, bool required) const override;
  void Store(std::string_view text) override;

 private:
  RealAccess access_;
  long double min_, max_;
  std::string picture_;
};

// A date held as text in the picture's layout; an empty field stores an empty text.
class DateValue : public FieldValue {
 public:
  DateValue(TextAccess access, std::string picture)
      : access_(std::move(access)), picture_(std::move(picture)) {}
  FieldType Type() const override { return FieldType::kDate; }
  std::string Load() const override { return access_.get(); }
  std::string Check(std::string_view text, bool required) const override;
  // Stores the date with leading zeros (" 1. 5.2024" becomes "01.05.2024").
  void Store(std::string_view text) override;

 private:
  TextAccess access_;
  std::string picture_;
};

// A choice: cycle(step) moves the caller's value by step (+1 next, -1 previous, 0 stay) and
// gives the text to show.
class ChoiceValue : public FieldValue {
 public:
  explicit ChoiceValue(std::function<std::string(int step)> cycle) : cycle_(std::move(cycle)) {}
  FieldType Type() const override { return FieldType::kChoice; }
  std::string Load() const override { return cycle_(0); }
  std::string Check(std::string_view, bool) const override { return {}; }
  void Store(std::string_view) override {}
  bool IsChoice() const override { return true; }
  void Step(int delta) override { cycle_(delta); }

 private:
  std::function<std::string(int)> cycle_;
};

// A choice over a fixed list of texts for an index variable, wrapping at both ends. An index
// outside the list (a damaged record) shows an empty text and steps onto the list again.
template <std::integral T>
std::function<std::string(int)> CycleOver(T& index, std::vector<std::string> names) {
  return [&index, names = std::move(names)](int step) -> std::string {
    const long long n = static_cast<long long>(names.size());
    if (n == 0) return {};
    long long i = static_cast<long long>(index);
    const bool inside = i >= 0 && i < n;
    if (step != 0) {
      i = inside ? ((i + step) % n + n) % n : (step > 0 ? 0 : n - 1);
      index = static_cast<T>(i);
    } else if (!inside) {
      return {};
    }
    return names[static_cast<std::size_t>(i)];
  };
}

// Yes or no, shown "J" or "N"; Space, "+" and "-" toggle it, J (or Y) sets and N clears it.
class YesNoValue : public FieldValue {
 public:
  explicit YesNoValue(FlagAccess access) : access_(std::move(access)) {}
  FieldType Type() const override { return FieldType::kYesNo; }
  std::string Load() const override { return access_.get() ? "J" : "N"; }
  std::string Check(std::string_view, bool) const override { return {}; }
  void Store(std::string_view) override {}
  bool IsChoice() const override { return true; }
  void Step(int delta) override {
    if (delta != 0) access_.set(!access_.get());
  }
  bool TypeChar(std::uint8_t ch) override;

 private:
  FlagAccess access_;
};

// A nested field: shows its marker ("»"); its command runs the caller's procedure (which opens an
// editor of its own, such as the memo) or, without one, ends the entry with kCmdNested so that
// the caller runs it.
class NestedValue : public FieldValue {
 public:
  NestedValue(std::string marker, std::function<void()> open)
      : marker_(std::move(marker)), open_(std::move(open)) {}
  FieldType Type() const override { return FieldType::kNested; }
  std::string Load() const override { return marker_; }
  std::string Check(std::string_view, bool) const override { return {}; }
  void Store(std::string_view) override {}
  bool Nested() const override { return true; }
  bool HasProcedure() const { return static_cast<bool>(open_); }
  void Open() const {
    if (open_) open_();
  }

 private:
  std::string marker_;
  std::function<void()> open_;
};

// One field of an entry screen. Positions are relative to the window's inside.
struct EntryField {
  int id = 0;  // the owner's number of the field (help line, hooks)
  int x = 1, y = 1;
  std::string prompt;
  int promptX = 1, promptY = 1;
  Picture picture;  // its length is the field's width
  int helpTopic = 0;
  bool isProtected = false;  // shown, never entered
  bool hidden = false;       // neither shown nor entered
  bool required = false;     // an empty field may not be left
  bool upper = false;        // letters typed become capitals
  bool marked = false;       // option 10h: blank, never entered (see the file comment)
  std::optional<ColourPair> colour;  // instead of the screen's field colour
  ScrollLimit scroll;  // a text field longer than its width (FieldEditor::SetScroll); no measure: none
  std::unique_ptr<FieldValue> value;

  int Width() const { return static_cast<int>(picture.Length()); }
  bool Enterable() const { return !isProtected && !hidden && !marked; }
};

}  // namespace termello::toolkit
