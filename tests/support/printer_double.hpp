// The test double of the printer target: it keeps every job's bytes, and can be not ready, refuse
// to open or fail the nth write (counted over the target's life) to show how the reports stop.
#pragma once

#include <string>
#include <vector>

#include "platform/printer_target.hpp"

namespace termello::platform {

class MemoryPrinter final : public PrinterTarget {
 public:
  bool Ready() override;
  bool Open() override;
  bool Write(std::string_view bytes) override;
  bool Close() override;
  std::string ErrorLine() const override { return errorLine; }

  bool notReady = false;    // every ready test fails
  bool refuseOpen = false;  // every Open fails (the target was ready at the test)
  int failWrite = 0;        // the write with this number (1 = first) and every later one fail
  bool failClose = false;   // Close reports a failed job
  std::string errorLine;    // what ErrorLine reports

  std::string bytes;                // everything written, all jobs
  std::vector<std::string> jobs;    // one entry per closed job
  int writes = 0;
  int opens = 0;
  int readyTests = 0;
  bool open = false;

 private:
  std::string job_;
};

}  // namespace termello::platform
