// An engine for a test: it works on the file system the test has in place (and follows the test
// when it puts another one in its place), and its end writes no dump: a test catches the stops
// it provokes, and what its last operation left is no dump for the disk the test ran on.
#pragma once

#include "isam/engine.hpp"
#include "platform/files_in_use.hpp"

namespace termello::isam {

class TestEngine : public Engine {
 public:
  TestEngine() : Engine(platform::FilesInUse()) {}
  explicit TestEngine(platform::FileSystem& files) : Engine(files) {}
  TestEngine(platform::FileSystem& files, platform::Clock& clock, platform::Random& random)
      : Engine(files, &clock, &random) {}
  ~TestEngine() {
    ErrorList().Clear();
    ClearDeleteKeyMissing();
  }
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;
};

}  // namespace termello::isam
