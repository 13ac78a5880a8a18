// PrinterChannel: the one text channel every printout writes to, over a printer target of the
// platform. A printout is one job: Begin (the ready test) asks the target whether it is ready and
// queues LF BS, the report writes its CP437 lines with CR LF ends, End closes the job. The job
// starts with the report's first text: only then is the target opened and what was queued (the
// test bytes, the control sequences) sent ahead of it, so that a printout which prints nothing (a
// Nein, an empty range) leaves no job on a spooler. After the first failed write the channel
// stays failed until the next Begin and writes nothing more, so a report can check Failed() where
// it suits it and stop there.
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

  // The ready test: false (and no job open) when the target is not ready; else the job is open
  // and the test bytes are queued.
  [[nodiscard]] bool Begin();
  void Text(std::string_view cp437);
  void Line(std::string_view cp437 = {});  // text and CR LF
  void FormFeed();                         // code 12
  void Control(std::string_view sequence);  // a PCL sequence (ESC included)
  [[nodiscard]] bool Failed() const { return failed_; }
  bool IsOpen() const { return open_; }
  // Whether the open job has reached the target (the report wrote text).
  bool Started() const { return started_; }
  // Closes the job; false when a write of the job or the close failed. True when no job is open
  // and when nothing but queued bytes was written (no job then reached the target).
  [[nodiscard]] bool End();
  // What the target reported about the last ready test or job (see PrinterTarget::ErrorLine).
  std::string ErrorLine() const { return target_->ErrorLine(); }

 private:
  void Send(std::string_view bytes);
  void SendText(std::string_view bytes);  // starts the job first

  std::unique_ptr<platform::PrinterTarget> target_;
  bool utf8_ = false;
  bool open_ = false;
  bool started_ = false;
  bool failed_ = false;
  std::string queued_;  // written before the job started
};

// CP437 text as UTF-8 for the printer: control characters (CR, LF, FF, ...) stay as they are.
std::string PrinterUtf8(std::string_view cp437);

}  // namespace termello::printing
