// The video state of the virtual VGA.
#include "titleviewer/video_state.hpp"

namespace termello::titleviewer {

std::optional<VideoState> VideoState::Query(const Vga* vga) {
  if (vga == nullptr) return std::nullopt;
  return VideoState(*vga);
}

int VideoState::LastRow() const {
  static constexpr int kRows[4] = {199, 349, 399, 479};
  // The check keeps the index inside the table; mode 13h has code 0, hence 199.
  return ScanLineCode() < 4 ? kRows[ScanLineCode()] : 0;
}

// The bytes are a snapshot: a later mode switch shows only after another call. Columns are stored
// low byte first, so 40 becomes 28h, 00h.
int VideoState::Refresh() {
  bytes_.fill(0);
  bytes_[4] = vga_->Mode();
  const int columns = vga_->CharacterColumns();
  bytes_[5] = static_cast<std::uint8_t>(columns & 0xFF);
  bytes_[6] = static_cast<std::uint8_t>(columns >> 8);
  bytes_[42] = vga_->ScanLineCode();
  return 0;
}

}  // namespace termello::titleviewer
