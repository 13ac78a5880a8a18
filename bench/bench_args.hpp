// The benchmarks' command line: --help (or -h) prints the usage and ends with 0; a number that is
// not a whole number in its range, an unknown option or a surplus argument is refused on standard
// error with the usage line and exit code 2.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace termello::bench {

inline constexpr int kUsageError = 2;

class CommandLine {
 public:
  // usage: what follows the program's name in the usage line; details: further lines.
  CommandLine(int argc, char** argv, std::string usage, std::string details = "")
      : program_(std::filesystem::path(argc > 0 ? argv[0] : "bench").filename().string()),
        usage_(std::move(usage)),
        details_(std::move(details)) {
    for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
    // --help wins wherever it stands: the rest may be what made the user ask.
    for (std::string_view a : args_) {
      if (a == "--help" || a == "-h") {
        std::printf("%s", UsageText().c_str());
        std::exit(0);
      }
    }
  }

  const std::vector<std::string_view>& Args() const { return args_; }
  const std::string& Program() const { return program_; }

  [[noreturn]] void Fail(const std::string& message) const {
    std::fprintf(stderr, "%s: %s\nusage: %s %s   (--help says more)\n", program_.c_str(), message.c_str(),
                 program_.c_str(), usage_.c_str());
    std::exit(kUsageError);
  }

  // The value of "NAME=value" when the argument has that form.
  static std::optional<std::string_view> Value(std::string_view arg, std::string_view name) {
    if (arg.size() <= name.size() || arg.substr(0, name.size()) != name || arg[name.size()] != '=')
      return std::nullopt;
    return arg.substr(name.size() + 1);
  }

  // A whole number from min to max written in digits only; what names it in the message.
  int Number(std::string_view text, std::string_view what, int min, int max) const {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    const bool digitsOnly = !text.empty() && text.front() >= '0' && text.front() <= '9';
    if (!digitsOnly || ec != std::errc() || ptr != end || value < min || value > max) {
      Fail(std::string(what) + " must be a whole number from " + std::to_string(min) + " to " +
           std::to_string(max) + ", not \"" + std::string(text) + "\"");
    }
    return value;
  }

  // "-x" or "--name": an option, where "-5" is a (negative) number.
  static bool IsOption(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
  }

  [[noreturn]] void Unknown(std::string_view arg) const { Fail("unknown option \"" + std::string(arg) + "\""); }

  // A size given as an argument of its own: a number as Number takes it, and no option.
  int Size(std::string_view arg, std::string_view what, int min, int max) const {
    if (IsOption(arg)) Unknown(arg);
    return Number(arg, what, min, max);
  }

  // The one optional size argument of a benchmark that takes nothing else.
  int OptionalSize(std::string_view what, int fallback, int min, int max) const {
    if (args_.size() > 1) Fail("at most one argument, the " + std::string(what));
    return args_.empty() ? fallback : Size(args_.front(), what, min, max);
  }

 private:
  std::string UsageText() const {
    std::string text = "usage: " + program_ + " " + usage_ + "\n";
    if (!details_.empty()) text += details_ + "\n";
    return text;
  }

  std::string program_;
  std::string usage_;
  std::string details_;
  std::vector<std::string_view> args_;
};

// A set-up step of a benchmark that failed makes every figure after it meaningless: the step is
// named on standard error and the run ends with exit code 1.
inline void Require(long result, const char* step) {
  if (result == 0) return;
  std::fprintf(stderr, "benchmark set-up failed: %s (error %ld)\n", step, result);
  std::exit(1);
}

}  // namespace termello::bench
