// The printer channel (see printer_channel.hpp).
#include "printing/printer_channel.hpp"

#include "platform/cp437.hpp"

namespace termello::printing {

// Sends a printout to the printer target as one job, converting the text on the way in the UTF-8
// form. Text, Line, FormFeed and Control all go through Send, the one place that writes, and it
// keeps the first failure in failed_. Begin has to come first and clears that flag; End closes the
// job and joins the flag with the result of the close.
PrinterChannel::PrinterChannel(std::unique_ptr<platform::PrinterTarget> target, bool utf8)
    : target_(std::move(target)), utf8_(utf8) {}

PrinterChannel::PrinterChannel(const platform::PrinterSettings& settings)
    : PrinterChannel(platform::MakePrinterTarget(settings.target), settings.utf8) {}

bool PrinterChannel::Begin() {
  if (open_) (void)End();  // a job left open is finished before the next starts; its result is gone
  failed_ = false;
  if (!target_->Open()) return false;
  open_ = true;
  Send(utf8_ ? std::string_view("\n") : std::string_view("\n\b"));
  if (failed_) {
    (void)End();  // the test failed already; the close cannot tell more
    failed_ = true;
    return false;
  }
  return true;
}

void PrinterChannel::Send(std::string_view bytes) {
  if (!open_ || failed_) {
    // Writing without an open job counts as a failure too, so Failed() also shows a missing Begin.
    failed_ = true;
    return;
  }
  if (!target_->Write(bytes)) failed_ = true;
}

void PrinterChannel::Text(std::string_view cp437) {
  if (utf8_) Send(PrinterUtf8(cp437));
  else Send(cp437);
}

void PrinterChannel::Line(std::string_view cp437) {
  if (utf8_) Send(PrinterUtf8(cp437) + "\r\n");
  else Send(std::string(cp437) + "\r\n");
}

void PrinterChannel::FormFeed() { Send("\f"); }

void PrinterChannel::Control(std::string_view sequence) {
  if (!utf8_) Send(sequence);
}

bool PrinterChannel::End() {
  if (!open_) return true;
  open_ = false;
  // The target is closed even after a failed write; the failure only changes the answer.
  const bool closed = target_->Close();
  return closed && !failed_;
}

std::string PrinterUtf8(std::string_view cp437) { return platform::Cp437ToUtf8(cp437); }

}  // namespace termello::printing
