// The printer behind the planner's printer channel: a device, a file or a spooler command.
// One printout is one job: Open starts it, Write sends bytes, Close ends it (a spooler gets the
// job then). TERMELLO_PRINTER names the target: a path (a device such as /dev/usb/lp0, or a file,
// appended to) or "|command" (run with /bin/sh -c, the printout on its standard input); unset or
// empty means "|lp -o raw". TERMELLO_PRINTER_CHARSET=utf8 asks for readable UTF-8 text instead of
// the byte-exact CP437 form; the channel above does that conversion.
//
// Contract:
// - Ready tells whether a job could start now, without starting one (a spooler's queue gets no
//   job from it): a path that can be opened for writing, a command whose program the shell finds.
// - Open gives false when the target cannot be opened; the target is then closed.
// - Write gives false on any write error, and for a command that has already ended with a
//   non-zero status or by a signal. Bytes are handed on at once (no buffering here).
// - Close gives false when a write or the close fails, or a command ends with a non-zero status or
//   a signal. Close on a closed target gives true.
// - ErrorLine gives the first line of what the target reported about its last ready test or job
//   (a command's standard error, which never reaches the terminal), as the target wrote it; empty
//   when it reported nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace termello::platform {

class PrinterTarget {
 public:
  virtual ~PrinterTarget() = default;
  [[nodiscard]] virtual bool Ready() = 0;
  [[nodiscard]] virtual bool Open() = 0;
  [[nodiscard]] virtual bool Write(std::string_view bytes) = 0;
  [[nodiscard]] virtual bool Close() = 0;
  virtual std::string ErrorLine() const { return {}; }
};

inline constexpr std::string_view kDefaultPrinter = "|lp -o raw";

struct PrinterSettings {
  std::string target{kDefaultPrinter};
  bool utf8 = false;
};

// TERMELLO_PRINTER and TERMELLO_PRINTER_CHARSET ("utf8" or "UTF-8", any case).
PrinterSettings PrinterSettingsFromEnvironment();

// The target of a TERMELLO_PRINTER value: "|command" or a path.
std::unique_ptr<PrinterTarget> MakePrinterTarget(std::string_view target);

}  // namespace termello::platform
