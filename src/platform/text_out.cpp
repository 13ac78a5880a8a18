// Text for a run without a terminal, through a C library or a C++ stream (see text_out.hpp).
#include "platform/text_out.hpp"

namespace termello::platform {

void StdioOut::Write(std::string_view bytes) {
  if (!bytes.empty()) (void)std::fwrite(bytes.data(), 1, bytes.size(), file_);  // a failure stays in ferror
}

bool StdioOut::Flush() { return std::fflush(file_) == 0 && Good(); }

bool StdioOut::Good() const { return std::ferror(file_) == 0; }

void StreamOut::Write(std::string_view bytes) { stream_ << bytes; }

bool StreamOut::Flush() {
  stream_.flush();
  return Good();
}

bool StreamOut::Good() const { return !stream_.fail(); }

}  // namespace termello::platform
