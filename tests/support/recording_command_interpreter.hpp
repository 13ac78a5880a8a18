// RecordingCommandInterpreter: the test double that runs nothing. It keeps every command line it
// was given and answers each with the DOS code set beforehand (0 = it ran).
#pragma once

#include <string>
#include <vector>

#include "platform/command_interpreter.hpp"

namespace termello::platform {

class RecordingCommandInterpreter final : public CommandInterpreter {
 public:
  explicit RecordingCommandInterpreter(DosError result = dos::kOk) : result_(result) {}
  DosError Run(std::string_view command) override {
    commands_.emplace_back(command);
    return result_;
  }
  void SetResult(DosError result) { result_ = result; }
  const std::vector<std::string>& Commands() const { return commands_; }

 private:
  DosError result_;
  std::vector<std::string> commands_;
};

}  // namespace termello::platform
