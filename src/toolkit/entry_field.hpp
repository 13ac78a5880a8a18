// The fields of an entry screen: where a field stands, what it shows and accepts, and what it is
// bound to in the caller's variables.
//
// Contract:
// - A FieldValue binds a field to the caller: Load() gives the text to edit, Check() says whether
//   an edited text may leave the field (an empty string, or the message for the error procedure),
//   Store() writes an accepted text back. Choice fields change their variable on every step.
// - Kinds built here: text (std::string, PString<N> or any getter/setter pair), integer number
//   with a range, date text by a date picture, and choice. Real, yes/no and nested (memo) fields
//   are further FieldValue kinds; the entry screen handles them through the same interface
//   (IsChoice/Step for yes/no, Nested for a field whose command opens an editor of its own).
// - An empty number field holds 0; it is shown empty when 0 lies outside its range, so an
//   untouched field never blocks the way through the form.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pstring.hpp"
#include "toolkit/colours.hpp"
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
  std::optional<ColourPair> colour;  // instead of the screen's field colour
  std::unique_ptr<FieldValue> value;

  int Width() const { return static_cast<int>(picture.Length()); }
  bool Enterable() const { return !isProtected && !hidden; }
};

}  // namespace termello::toolkit
