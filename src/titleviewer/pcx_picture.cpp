// Opening, decoding, colouring and drawing a picture.
#include "titleviewer/pcx_picture.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/heap_budget.hpp"

namespace termello::titleviewer {

namespace {
// Takes a PCX file from disk to the VGA frame: Open checks the video mode and header and reads the
// palette, Decode unpacks the lines into a memory or swap store, and Draw copies a window of them
// to the screen. SetPalette loads the colours separately. Steps report through a status that is
// usually set to the failure reason before a check and to kDone after it. Decode must precede
// Draw, since without a store nothing is copied.
constexpr std::int64_t kReadBuffer = 1024;
}

// An absent video state, a wrong mode or a file that does not open returns before this function
// writes status, so the caller cannot rely on status alone and must test the pointer.
std::unique_ptr<PcxPicture> PcxPicture::Open(std::string_view name, VideoState* video, Vga& vga, PcxStatus& status) {
  if (video == nullptr) return nullptr;
  std::unique_ptr<PcxPicture> picture(new PcxPicture(*video, vga, status));
  if (!picture->ReadOutputKind()) return nullptr;
  auto opened = platform::Files().Open(name, platform::OpenMode::kRead);
  if (!opened.ok()) return nullptr;
  picture->file_ = std::move(opened.value);
  status = pcx::kNotPcx;
  if (!picture->ReadHeader()) return nullptr;
  picture->ReadPalette();
  status = pcx::kDone;
  return picture;
}

PcxPicture::~PcxPicture() { Done(); }

bool PcxPicture::ReadOutputKind() {
  (void)video_.Refresh();  // always 0
  // Kind 1 is mode 13h and the only one accepted; any other mode gives 2 and makes Open fail.
  outputKind_ = video_.Mode() == Vga::kMode13h ? 1 : 2;
  return outputKind_ == 1;
}

bool PcxPicture::ReadHeader() {
  header_.bytes.fill(0);
  // A short header reads as zeros and is refused by its first byte.
  (void)file_->ReadAt(0, header_.bytes.data(), kHeaderBytes);
  if (header_.Manufacturer() != kManufacturer) return false;  // status 2
  // The file is now known by its first byte, so a refusal from here on concerns its encoding or
  // layout.
  status_ = pcx::kUnsupported;
  if (header_.Encoding() != kRunLengthEncoding) return false;
  return AcceptedLayout(header_.BitsPerPixel(), header_.Planes(), kind_);
}

void PcxPicture::ReadPalette() {
  paletteFlag_ = false;
  const auto size = file_->Size();
  std::uint8_t marker = 0;
  // The size test also keeps the unsigned subtraction from wrapping. In a file of 1000 bytes the
  // marker is at 231 and the colours start at 232.
  if (size.ok() && size.value >= kTrailingPaletteBytes) {
    const std::uint64_t at = size.value - kTrailingPaletteBytes;
    const auto read = file_->ReadAt(at, &marker, 1);
    if (read.ok() && read.value == 1 && marker == kPaletteMarker) {
      const auto colours = file_->ReadAt(at + 1, palette_.data(), palette_.size());
      paletteFlag_ = colours.ok() && colours.value == palette_.size();
    }
  }
  if (paletteFlag_) {
    // The VGA's DAC takes 6 bits per colour, so 255 becomes 63.
    for (std::uint8_t& v : palette_) v = static_cast<std::uint8_t>(v >> 2);
    return;
  }
  // Clears what an incomplete read of the trailing palette may have left before the 16 header
  // colours go in.
  palette_.fill(0);
  for (std::size_t i = 0; i < 48; ++i) palette_[i] = static_cast<std::uint8_t>(header_.HeaderPalette()[i] >> 2);
}

std::size_t PcxPicture::LineLength() const {
  const std::size_t b = header_.BytesPerLine();
  // A plane holds eight pixels per byte: 40 bytes per line give 320 pixels. With 256 colours a
  // byte is a pixel.
  return kind_ == PictureKind::kSixteenColours ? 8 * b : b;
}

std::size_t PcxPicture::RawLength() const {
  const std::size_t b = header_.BytesPerLine();
  // The planes of a scan line follow one another in the file: 4 planes of 40 bytes make 160 raw
  // bytes.
  return kind_ == PictureKind::kSixteenColours ? header_.Planes() * b : b;
}

std::int64_t PcxPicture::SizeEstimate() const {
  // Computed in 64 bits. For 200 lines, one plane and 320 bytes per line it is 200 * (16 + 320) =
  // 67200. A negative height gives a negative estimate; LinearDecode then stores nothing.
  return std::int64_t{header_.Height()} * (16 * std::int64_t{header_.Planes()} + static_cast<std::int64_t>(LineLength()));
}

std::int64_t PcxPicture::FreeDisk() {
  const auto space = platform::Files().FreeSpace();
  // An unknown free space counts as none, which rules out swapping for a picture of real size.
  if (!space.ok()) return 0;
  return std::int64_t{space.value.freeClusters} * space.value.sectorsPerCluster * space.value.bytesPerSector;
}

void PcxPicture::Decode(bool forceSwap, platform::Clock& clock) {
  (void)ReadOutputKind();  // the mode was checked at opening; only the state is brought up to date
  swap_ = forceSwap;
  status_ = pcx::kNoRoom;
  // The previous store goes first, so that its heap bytes or its swap file count as free in the
  // checks below.
  if (store_) store_->Done();
  store_.reset();
  const std::int64_t estimate = SizeEstimate();
  // The cast to a signed type lets a heap below 1024 bytes go negative instead of wrapping. An
  // estimate of 67200 stays in memory from 68224 free bytes on.
  if (!swap_ && static_cast<std::int64_t>(platform::Heap().Free()) - kReadBuffer < estimate) swap_ = true;
  // Returns with kNoRoom still set and no store.
  if (swap_ && FreeDisk() - kReadBuffer < estimate) return;
  status_ = pcx::kDone;
  if (swap_)
    store_ = SwapLineStore::Create(LineLength(), clock);
  else
    store_ = std::make_unique<LineStore>();
  if (!store_) {
    status_ = pcx::kNoRoom;
    return;
  }
  LinearDecode(RawLength());
}

void PcxPicture::LinearDecode(std::size_t rawBytes) {
  const std::int32_t height = header_.Height();
  // Lines without bytes store nothing that could be drawn.
  if (rawBytes == 0 || height <= 0) return;
  const bool planar = kind_ == PictureKind::kSixteenColours;
  std::vector<std::uint8_t> raw(rawBytes);
  std::vector<std::uint8_t> pixels(planar ? LineLength() : 0);
  // One reader serves the whole picture, so each line continues where the one before it stopped.
  RleReader reader(*file_, kImageOffset);
  for (std::int32_t y = 0; y < height; ++y) {
    const bool whole = reader.DecodeLine(raw.data(), raw.size());
    if (planar) ConvertPlanes(raw.data(), header_.BytesPerLine(), header_.Planes(), pixels.data());
    const std::vector<std::uint8_t>& line = planar ? pixels : raw;
    // Appended before the test of whole, so the line in which the file ends is stored too. On
    // failure the earlier lines stay in the store.
    if (!store_->Append(line.data(), line.size())) {
      status_ = pcx::kNoRoom;
      return;
    }
    // A file that ends early ends the decoding; the lines not stored stay colour 0.
    if (!whole) return;
  }
}

void PcxPicture::SetPalette() {
  if (header_.Version() == 3) return;
  // Loads from entry 0; with a header palette the DAC entries from 16 up keep their colours.
  vga_.LoadDac(0, paletteFlag_ ? 256 : 16, palette_.data());
}

// Trims the stored copy of the window, not the caller's. In a picture 320 wide, x2 = 400 becomes
// 319. A negative x1 or y1 passes unchanged and is dealt with in LinearCopy.
bool PcxPicture::FitWindow() {
  PictureWindow& w = *window_;
  const std::int32_t lastX = header_.Width() - 1;
  const std::int32_t lastY = header_.Height() - 1;
  status_ = pcx::kWindowOutside;
  if (w.x1 > lastX || w.y1 > lastY) return false;
  if (w.x2 > lastX) w.x2 = static_cast<std::int16_t>(lastX);
  if (w.y2 > lastY) w.y2 = static_cast<std::int16_t>(lastY);
  status_ = pcx::kDestinationOutside;
  if (w.dx > video_.LastColumn() || w.dy > video_.LastRow()) return false;
  // Only the destination moves: x1 stays, so the picture part shifts to the screen edge rather
  // than losing its left columns.
  if (w.dx < 0) w.dx = 0;
  if (w.dy < 0) w.dy = 0;
  status_ = pcx::kDone;
  return true;
}

void PcxPicture::Draw(const PictureWindow& window) {
  window_ = window;
  // FitWindow overwrites the status, so the result of Decode must be read before Draw.
  if (!FitWindow()) return;
  LinearCopy();
}

void PcxPicture::LinearCopy() {
  if (!store_) return;
  const PictureWindow& w = *window_;
  const LineBuffer* line = store_->First();
  // Lines can only be reached in order, so those above the window are read and dropped. A negative
  // y1 skips none.
  for (std::int32_t skip = 0; skip < w.y1 && line != nullptr; ++skip) line = store_->Next(line);
  const std::int64_t rows = std::min<std::int64_t>(std::int64_t{w.y2} - w.y1 + 1, video_.LastRow() + 1 - w.dy);
  // The narrowest of window, remaining screen and stored line wins: a window of 320 pixels at dx =
  // 300 with last column 319 gives 20.
  const std::int64_t width = std::min({std::int64_t{w.x2} - w.x1 + 1, std::int64_t{video_.LastColumn()} + 1 - w.dx,
                                       static_cast<std::int64_t>(LineLength()) - w.x1});
  if (rows <= 0 || width <= 0) return;
  // Eight pixels per character column: 40 columns make a row of 320 bytes.
  const std::int64_t stride = 8 * std::int64_t{video_.CharacterColumns()};
  std::int64_t offset = std::int64_t{w.dy} * stride + w.dx;
  std::uint8_t* frame = vga_.Frame();
  constexpr auto kFrame = static_cast<std::int64_t>(Vga::kFrameBytes);
  for (std::int64_t r = 0; r < rows && line != nullptr; ++r) {
    // The VGA's memory ends the copy whatever a video state claims.
    const std::int64_t n = std::min(width, kFrame - offset);
    if (offset < 0 || n <= 0) break;
    // The fast path needs the whole run inside the line; otherwise Get supplies colour 0 for
    // positions outside it.
    if (w.x1 >= 0 && w.x1 + n <= static_cast<std::int64_t>(line->Length())) {
      std::memcpy(frame + offset, line->Data() + w.x1, static_cast<std::size_t>(n));
    } else {
      for (std::int64_t i = 0; i < n; ++i) frame[offset + i] = line->Get(w.x1 + i);
    }
    offset += stride;
    // Fetched only after the copy, because a swap store reuses its single buffer.
    line = store_->Next(line);
  }
}

// Also run by the destructor; the cleared pointers make a second call harmless.
void PcxPicture::Done() {
  if (store_) store_->Done();
  store_.reset();
  window_.reset();
  if (file_) (void)file_->Close();  // read only: nothing to lose
  file_.reset();
}

}  // namespace termello::titleviewer
