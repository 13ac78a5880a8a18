// The export's output in pieces (see ics_output.hpp).
#include "analyses/ics_output.hpp"

namespace termello::analyses {

// Collects appended text in one buffer and passes it to the stream or the file writer, whichever
// the constructor set. The extra quarter reserved takes the overshoot of the append that fills a
// piece.
IcsOutput::IcsOutput(std::ostream& out) : stream_(&out) { buffer_.reserve(kIcsPieceBytes + kIcsPieceBytes / 4); }

IcsOutput::IcsOutput(platform::FileSystem& fs, std::string_view name) : file_(std::in_place, fs, name) {
  buffer_.reserve(kIcsPieceBytes + kIcsPieceBytes / 4);
}

bool IcsOutput::HandOn() {
  if (failed_) return false;
  if (stream_ != nullptr) {
    stream_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    failed_ = !*stream_;
  } else {
    failed_ = !file_->Write(buffer_).ok();
  }
  buffer_.clear();
  return !failed_;
}

bool IcsOutput::Put() { return buffer_.size() < kIcsPieceBytes ? !failed_ : HandOn(); }

bool IcsOutput::Finish() {
  // The last piece goes out whatever its size, and must do so before the flush or commit.
  if (!HandOn()) return false;
  if (stream_ != nullptr) {
    stream_->flush();
    failed_ = !*stream_;
  } else {
    failed_ = !file_->Commit().ok();
  }
  return !failed_;
}

}  // namespace termello::analyses
