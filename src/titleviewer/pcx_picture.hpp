// PcxPicture: one open picture file, decoded into a line store and drawn into the VGA.
//
// The viewer calls: Open, Decode(false, clock), and only when the status is then 0: SetPalette,
// Draw with the window (0, 0)-(W - 1, H - 1) to (0, 0), Done. Every operation leaves its result
// in the PcxStatus the picture was opened with (pcx_status.hpp).
//
// Nothing read from the file is trusted: header sizes only bound what is decoded, the decoding
// ends where the file ends, and a window is clipped to the line store and the screen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/file_system.hpp"
#include "titleviewer/line_store.hpp"
#include "titleviewer/rle_reader.hpp"
#include "titleviewer/pcx_header.hpp"
#include "titleviewer/pcx_status.hpp"
#include "titleviewer/picture_window.hpp"
#include "titleviewer/vga.hpp"
#include "titleviewer/video_state.hpp"

namespace termello::titleviewer {

class PcxPicture {
 public:
  // Opens a picture: the video state must be in mode 13h, the file must open and its header must
  // be accepted (status 2: first byte not 10; 3: not run-length encoded or another layout).
  // nullptr when any step fails; a file that cannot be opened leaves the status as it was.
  static std::unique_ptr<PcxPicture> Open(std::string_view name, VideoState* video, Vga& vga, PcxStatus& status);
  ~PcxPicture();
  PcxPicture(const PcxPicture&) = delete;
  PcxPicture& operator=(const PcxPicture&) = delete;

  // Decodes every scan line into memory, or into the swap file when the heap budget less 1024
  // bytes does not reach the size estimate (or forceSwap is set). Status 0, or 9 when neither
  // memory nor disk space suffice or the swap file cannot be made. The swap file is named after
  // the time of `clock`.
  void Decode(bool forceSwap, platform::Clock& clock);
  // Loads the picture's colours into the DAC; a version 3 picture leaves the registers.
  void SetPalette();
  // Draws the window (which the picture keeps); status 0, or 4 / 5 and nothing drawn.
  void Draw(const PictureWindow& window);
  // Releases the line store (deleting a swap file), the window and the buffers; closes the file.
  void Done();

  const PcxHeader& Header() const { return header_; }
  PictureKind Kind() const { return kind_; }
  bool HasPalette() const { return paletteFlag_; }
  bool Swapped() const { return swap_; }
  // The size estimate H x (16 x planes + L), in 64 bits: header values never wrap it round.
  std::int64_t SizeEstimate() const;
  // L: the stored line length, one byte per pixel.
  std::size_t LineLength() const;
  LineStore* Store() { return store_.get(); }

 private:
  PcxPicture(VideoState& video, Vga& vga, PcxStatus& status) : video_(video), vga_(vga), status_(status) {}
  bool ReadOutputKind();
  bool ReadHeader();
  void ReadPalette();
  bool FitWindow();
  void LinearCopy();
  void LinearDecode(std::size_t rawBytes);
  std::size_t RawLength() const;
  static std::int64_t FreeDisk();

  std::unique_ptr<platform::File> file_;
  VideoState& video_;
  Vga& vga_;
  PcxStatus& status_;
  PictureKind kind_ = PictureKind::kSixteenColours;
  std::uint8_t outputKind_ = 2;  // 1: one byte per pixel in mode 13h; 2: no usable mode
  PcxHeader header_;
  bool paletteFlag_ = false;
  std::array<std::uint8_t, 768> palette_{};  // 6-bit triplets
  std::unique_ptr<LineStore> store_;
  bool swap_ = false;
  std::optional<PictureWindow> window_;
};

}  // namespace termello::titleviewer
