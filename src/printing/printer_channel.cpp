// The printer channel (see printer_channel.hpp).
#include "printing/printer_channel.hpp"

#include "platform/cp437.hpp"

namespace termello::printing {

// Carries one print job at a time from Begin to End. Control bytes wait in queued_ until the first
// text opens the target and sends them ahead. A failed open or write blocks further output until
// the next Begin.
PrinterChannel::PrinterChannel(std::unique_ptr<platform::PrinterTarget> target, bool utf8)
    : target_(std::move(target)), utf8_(utf8) {}

PrinterChannel::PrinterChannel(const platform::PrinterSettings& settings)
    : PrinterChannel(platform::MakePrinterTarget(settings.target), settings.utf8) {}

bool PrinterChannel::Begin() {
  if (open_) (void)End();  // a job left open is finished before the next starts; its result is gone
  failed_ = false;
  started_ = false;
  queued_.clear();
  if (!target_->Ready()) return false;
  open_ = true;
  // open_ must be set by now, or Send would mark the channel failed; as started_ is still false,
  // the bytes only join queued_.
  Send(utf8_ ? std::string_view("\n") : std::string_view("\n\b"));
  return true;
}

void PrinterChannel::Send(std::string_view bytes) {
  if (!open_ || failed_) {
    failed_ = true;
    return;
  }
  if (!started_) {
    queued_ += bytes;
    return;
  }
  if (!target_->Write(bytes)) failed_ = true;
}

void PrinterChannel::SendText(std::string_view bytes) {
  if (open_ && !failed_ && !started_) {
    // Set before the flush below, since Send would otherwise append the bytes to queued_ again.
    started_ = true;
    if (!target_->Open()) {
      failed_ = true;
      return;
    }
    const std::string queued = std::move(queued_);
    queued_.clear();
    Send(queued);
  }
  Send(bytes);
}

void PrinterChannel::Text(std::string_view cp437) {
  if (utf8_) SendText(PrinterUtf8(cp437));
  else SendText(cp437);
}

void PrinterChannel::Line(std::string_view cp437) {
  if (utf8_) SendText(PrinterUtf8(cp437) + "\r\n");
  else SendText(std::string(cp437) + "\r\n");
}

void PrinterChannel::FormFeed() { SendText("\f"); }

void PrinterChannel::Control(std::string_view sequence) {
  if (!utf8_) Send(sequence);
}

bool PrinterChannel::End() {
  if (!open_) return true;
  open_ = false;
  queued_.clear();
  if (!started_) return !failed_;
  // Reached even after a failed Open or write, as started_ is set before both; End then returns
  // false whatever Close says.
  const bool closed = target_->Close();
  return closed && !failed_;
}

std::string PrinterUtf8(std::string_view cp437) { return platform::Cp437ToUtf8(cp437); }

}  // namespace termello::printing
