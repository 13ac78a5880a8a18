// The printer double (see printer_double.hpp).
#include "support/printer_double.hpp"

namespace termello::platform {

bool MemoryPrinter::Ready() {
  ++readyTests;
  return !notReady;
}

bool MemoryPrinter::Open() {
  ++opens;
  if (open) (void)Close();  // as the real targets: a job left open ends first
  if (refuseOpen) return false;
  open = true;
  job_.clear();
  return true;
}

bool MemoryPrinter::Write(std::string_view b) {
  if (!open) return false;
  ++writes;
  if (failWrite > 0 && writes >= failWrite) return false;
  bytes += b;
  job_ += b;
  return true;
}

bool MemoryPrinter::Close() {
  if (!open) return true;
  open = false;
  jobs.push_back(job_);
  return !failClose && !(failWrite > 0 && writes >= failWrite);
}

}  // namespace termello::platform
