// Fuzz target: the input's first byte chooses how the picture is decoded, the rest is the
// picture file. It is opened, decoded, coloured and drawn as the viewer does, and drawn once more
// through a window taken from the input. Any status is fine; a crash, a hang, a read or write
// outside a buffer, a swap file left behind or heap budget not given back is a bug.
//
// First byte: bit 0 forces the swap file, bit 1 leaves little heap (so the size estimate sends
// the lines to the swap file), bit 2 leaves little disk space.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "support/manual_clock.hpp"
#include "support/memory_file_system.hpp"
#include "titleviewer/pcx_picture.hpp"
#include "titleviewer/title_screen.hpp"

using namespace termello;
using namespace termello::titleviewer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  platform::MemoryFileSystem files;
  platform::ManualClock clock(platform::DateTime{2026, 12, 22, 12, 4, 17});
  platform::SetFiles(&files);
  platform::SetClock(&clock);
  // At most 64 MiB of swap file, whatever the disk's figures say.
  files.SetFreeSpace({64, (mode & 4) ? 4u : 2000000u, 512, 2000000u});
  files.SetCapacity(64u * 1024u * 1024u);
  (void)files.WriteFile("TMLTitel.PCX", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const std::size_t heapBefore = platform::Heap().Free();
  {
    platform::HeapReservation hold((mode & 2) ? heapBefore - 2048 : 0);
    Vga vga;
    vga.SetMode13h();
    std::optional<VideoState> video = VideoState::Query(&vga);
    PcxStatus status = pcx::kDone;
    auto picture = PcxPicture::Open(kTitlePicture, &*video, vga, status);
    if (picture) {
      picture->Decode(mode & 1, clock);
      if (status == pcx::kDone) {
        picture->SetPalette();
        PictureWindow full;
        full.x2 = static_cast<std::int16_t>(picture->Header().Width() - 1);
        full.y2 = static_cast<std::int16_t>(picture->Header().Height() - 1);
        picture->Draw(full);
        // A second window from the header's unused resolution bytes on (offset 12 of the file).
        PictureWindow other;
        if (size >= 1 + 12 + sizeof other) std::memcpy(&other, data + 1 + 12, sizeof other);
        picture->Draw(other);
      }
      picture->Done();
    }
  }
  if (files.Exists("417MDR.$$$")) std::abort();
  if (platform::Heap().Free() != heapBefore) std::abort();
  platform::SetClock(nullptr);
  platform::SetFiles(nullptr);
  return 0;
}
