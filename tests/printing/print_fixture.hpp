// The printouts' test set-up: a printer double behind the channel, scripted answers for the
// boxes (every question is recorded), a fixed clock (the environment's, and the process's for the
// engine and the files), and the golden files to compare bytes with.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/manual_clock.hpp"
#include "support/printer_double.hpp"
#include "printing/print_env.hpp"

namespace termello::testing {

inline std::string GoldenFile(const std::string& name) {
  std::ifstream in(std::string(TERMELLO_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_TRUE(in.good() || in.eof()) << "missing golden file " << name;
  return s.str();
}

// Compares a printout with its golden file. TERMELLO_UPDATE_GOLDEN=1 writes the file instead, for
// a printout whose change was checked by eye.
inline void ExpectGolden(const std::string& actual, const std::string& name) {
  if (const char* u = std::getenv("TERMELLO_UPDATE_GOLDEN"); u != nullptr && std::string(u) == "1") {
    std::ofstream(std::string(TERMELLO_GOLDEN_DIR) + "/" + name, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, GoldenFile(name)) << name;
}

struct ScriptedPrinting {
  explicit ScriptedPrinting(bool utf8 = false) {
    auto device = std::make_unique<platform::MemoryPrinter>();
    printer = device.get();
    env = std::make_unique<printing::PrintEnvironment>(
        printing::PrintEnvironment{{}, printing::PrinterChannel(std::move(device), utf8), &clock});
    env->dialogs.askYesNo = [this](std::string_view text, bool ja, int topic) {
      asked.push_back(std::string(text) + "|" + std::to_string(topic));
      if (answers.empty()) return toolkit::AnswerOf(ja);
      const bool a = answers.front();
      answers.pop_front();
      return toolkit::AnswerOf(a);
    };
    env->dialogs.showHint = [this](std::string_view text) { hints.emplace_back(text); };
    env->dialogs.askText = [this](std::string_view title, std::string_view, std::string_view, int) {
      asked.push_back(std::string(title));
      if (texts.empty()) return std::string("\\");
      std::string t = texts.front();
      texts.pop_front();
      return t;
    };
    platform::SetClock(&clock);
  }
  ~ScriptedPrinting() { platform::SetClock(nullptr); }

  platform::ManualClock clock{platform::DateTime{1996, 6, 15, 10, 0, 0, 0, 6}};
  platform::MemoryPrinter* printer = nullptr;
  std::unique_ptr<printing::PrintEnvironment> env;
  std::deque<bool> answers;       // yes/no answers in order; then the preselection
  std::deque<std::string> texts;  // text box answers in order; then "\"
  std::vector<std::string> asked;
  std::vector<std::string> hints;
};

}  // namespace termello::testing
