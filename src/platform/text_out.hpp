// Where a run without a terminal writes its text (Info mode for a script, the messages of a
// start that ends before the terminal): standard output and standard error through the C
// library's streams in the program, which cost nothing to set up, where the C++ streams would
// build their locale first at every start; any C++ stream in the tests.
//
// Contract: Write hands the bytes on as they are (the stream may keep them until Flush); once a
// write failed, Good is false for good. Flush hands on what is kept and says whether everything
// written so far arrived (false after any failure: a full disk, a reader gone).
#pragma once

#include <cstdio>
#include <ostream>
#include <string_view>

namespace termello::platform {

class TextOut {
 public:
  virtual ~TextOut() = default;
  virtual void Write(std::string_view bytes) = 0;
  [[nodiscard]] virtual bool Flush() = 0;
  virtual bool Good() const = 0;
};

// A C library stream (stdout, stderr); it stays the caller's.
class StdioOut final : public TextOut {
 public:
  explicit StdioOut(std::FILE* file) : file_(file) {}
  void Write(std::string_view bytes) override;
  [[nodiscard]] bool Flush() override;
  bool Good() const override;

 private:
  std::FILE* file_;
};

// A C++ stream; it stays the caller's.
class StreamOut final : public TextOut {
 public:
  explicit StreamOut(std::ostream& stream) : stream_(stream) {}
  void Write(std::string_view bytes) override;
  [[nodiscard]] bool Flush() override;
  bool Good() const override;

 private:
  std::ostream& stream_;
};

}  // namespace termello::platform
