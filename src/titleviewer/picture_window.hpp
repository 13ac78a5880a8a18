// PictureWindow: what to draw of a picture. The source rectangle x1, y1 to x2, y2 in picture
// pixels (corners included) and the destination dx, dy on the screen, all 16-bit signed.
#pragma once

#include <cstdint>

namespace termello::titleviewer {

struct PictureWindow {
  std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::int16_t dx = 0, dy = 0;
};

}  // namespace termello::titleviewer
