// PrinterChannel: the one text channel every printout writes to, over a printer target of the
// platform. A printout is one job: Begin (the ready test) opens the target and sends LF BS, the
// report writes its CP437 lines with CR LF ends, End closes the job. After the first failed write
// the channel stays failed until the next Begin and writes nothing more, so a report can check
// Failed() where it suits it and stop there.
//
// In the UTF-8 form (TERMELLO_PRINTER_CHARSET=utf8) text is converted from CP437 (box
// characters, umlauts, the check mark), the PCL control sequences are left out and the ready test
// sends LF only, so that a plain-text queue or file shows the printout readably.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/printer_target.hpp"

namespace termello::printing {

class PrinterChannel {
 public:
  PrinterChannel(std::unique_ptr<platform::PrinterTarget> target, bool utf8);
  explicit PrinterChannel(const platform::PrinterSettings& settings);

  // Opens the job and writes the test bytes; false (and the job closed) when either fails.
  [[nodiscard]] bool Begin();
  void Text(std::string_view cp437);
  void Line(std::string_view cp437 = {});  // text and CR LF
  void FormFeed();                         // code 12
  void Control(std::string_view sequence);  // a PCL sequence (ESC included)
  [[nodiscard]] bool Failed() const { return failed_; }
  bool IsOpen() const { return open_; }
  // Closes the job; false when a write of the job or the close failed. True when no job is open.
  [[nodiscard]] bool End();

 private:
  void Send(std::string_view bytes);

  std::unique_ptr<platform::PrinterTarget> target_;
  bool utf8_ = false;
  bool open_ = false;
  bool failed_ = false;
};

// CP437 text as UTF-8 for the printer: control characters (CR, LF, FF, ...) stay as they are.
std::string PrinterUtf8(std::string_view cp437);

}  // namespace termello::printing
