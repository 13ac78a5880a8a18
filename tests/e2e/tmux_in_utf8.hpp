// LC_ALL=C.UTF-8 for the tmux servers a test starts while it lives, so that the server reads and
// shows UTF-8 whatever locale the tests run in; the old value is put back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace termello::e2e {

class TmuxInUtf8 {
 public:
  TmuxInUtf8() {
    if (const char* v = std::getenv("LC_ALL")) saved_ = v;
    setenv("LC_ALL", "C.UTF-8", 1);
  }
  ~TmuxInUtf8() {
    if (saved_) setenv("LC_ALL", saved_->c_str(), 1);
    else unsetenv("LC_ALL");
  }
  TmuxInUtf8(const TmuxInUtf8&) = delete;
  TmuxInUtf8& operator=(const TmuxInUtf8&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace termello::e2e
