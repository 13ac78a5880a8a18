// The index browser's scroll bars: the vertical slider from the engine's estimate of the current
// key's position (with the margin that keeps the ends of a small index reachable), a click on
// the vertical bar found by bisection over the engine's estimates, and the horizontal offset.
#include <algorithm>
#include <cstdlib>

#include "isam/btree.hpp"
#include "isam/fileblock_ops.hpp"
#include "records/index_browser.hpp"
#include "records/index_browser_op.hpp"

namespace termello::records {

namespace {
// The scale of the bisection's probes: finer than the places of any root (63 x 48), so that
// every entry the estimate can name is reachable.
constexpr std::int32_t kProbeScale = 4096;
}  // namespace

int MaxHorizontalOffset(int width) { return width >= kBrowserLineLength ? 0 : kBrowserLineLength - width; }

int SliderMargin(std::int32_t n) {
  constexpr int s = kSliderMax;
  const std::int32_t q = n > 0 ? s / n : 0;
  int m = 0;
  if (q == 0) m = 2;
  else if (q == 1) m = s / (s / 4);
  else if (q == 2) m = s / (s / 8);
  else if (q <= 4) m = s / (s / 10);
  else if (q <= 10) m = s / (s / 25);
  else if (q <= 20) m = s / (s / 50);
  else if (q <= 25) m = s;
  else if (q <= 33) m = 2 * s;
  else m = 4 * s;
  m = std::max(m, 2);
  if (m % 2 != 0) ++m;
  return m;
}

int SliderFromEstimate(std::int32_t estimate, int margin) {
  const std::int32_t p = estimate - margin / 2;
  if (p <= 0) return 0;
  return p > kSliderMax ? kSliderMax : static_cast<int>(p);
}

bool IndexBrowser::EnsureFilesOpen() {
  auto open = [&] { return fileblock_->FilesOpen() && isam::IsOpenFileLayerBlock(fileblock_->engine(), fileblock_->FileLayer()); };
  if (open()) return true;
  (void)fileblock_->UsedKeys(key_);  // any operation opens the files again
  return open();
}

int IndexBrowser::SliderFor(std::string_view text, std::int32_t ref, std::int32_t keys) {
  if (keys < 2 || !EnsureFilesOpen()) return 0;
  const int m = SliderMargin(keys);
  std::int32_t estimate = 0;
  if (isam::KeyPositionOf(*fileblock_->FileLayer(), key_, text, ref, kSliderMax + m, estimate) != 0) return 0;
  return SliderFromEstimate(estimate, m);
}

int IndexBrowser::SliderPosition() {
  if (!IsCreated() || filled_ == 0 || current_ > filled_) return 0;
  const std::int32_t n = fileblock_->UsedKeys(key_);
  if (n < 2) return 0;
  return SliderFor(Row(current_).key.view(), Row(current_).reference, n);
}

void IndexBrowser::UpdateBars() {
  if (!window_.Shown()) return;
  window_.SetVerticalPosition(SliderPosition(), kSliderMax);
  window_.SetHorizontalPosition(offset_, MaxHorizontalOffset(window_.Inside().Width()));
}

bool IndexBrowser::ClickVerticalBar(int y) {
  const toolkit::Rect& in = window_.Inside();
  if (in.Height() >= 3) {
    // The arrows at the ends of the bar step by one line.
    if (y == in.y1) return LineUp();
    if (y == in.y2) return LineDown();
  }
  const int p = window_.VerticalPositionAt(y, kSliderMax);
  if (p <= 0) return FirstPage();
  if (p >= kSliderMax) return LastPage();
  DataOp op(*this);
  if (!op.ok()) return false;
  const std::int32_t n = fileblock_->UsedKeys(key_);
  if (n < 2 || !EnsureFilesOpen()) return FirstPage();

  struct Probe {
    bool done = false;
    std::string text;
    std::int32_t ref = 0;
    int slider = 0;
  };
  auto probe = [&](std::int32_t at, Probe& out) {
    if (isam::KeyAtPosition(*fileblock_->FileLayer(), key_, at, kProbeScale, out.text, out.ref) != 0) return false;
    out.slider = SliderFor(out.text, out.ref, n);
    out.done = true;
    return true;
  };
  // Bisection: the slider of the key at a probe position grows with the position; halve the
  // interval until a key shows at P or the interval cannot be halved.
  std::int32_t a = 0, b = kProbeScale;
  Probe below, above, hit;
  bool found = false;
  while (b - a >= 2) {
    const std::int32_t mid = (a + b) / 2;
    Probe m;
    if (!probe(mid, m)) return op.Fail();
    if (m.slider == p) {
      hit = std::move(m);
      found = true;
      break;
    }
    if (m.slider < p) {
      a = mid;
      below = std::move(m);
    } else {
      b = mid;
      above = std::move(m);
    }
  }
  if (!found) {
    if (!below.done && !probe(a, below)) return op.Fail();
    if (!above.done && !probe(b, above)) return op.Fail();
    hit = std::abs(below.slider - p) <= std::abs(above.slider - p) ? below : above;
  }
  return PositionAt(hit.text, hit.ref);
}

void IndexBrowser::ClickHorizontalBar(int x) {
  const toolkit::Rect& in = window_.Inside();
  if (in.Width() >= 3) {
    if (x == in.x1) return ScrollHorizontal(-1);
    if (x == in.x2) return ScrollHorizontal(+1);
  }
  SetHorizontalOffset(window_.HorizontalPositionAt(x, MaxHorizontalOffset(in.Width())));
}

void IndexBrowser::ScrollHorizontal(int delta) { SetHorizontalOffset(offset_ + delta); }

void IndexBrowser::SetHorizontalOffset(int offset) {
  if (!IsCreated()) return;
  offset = std::clamp(offset, 0, MaxHorizontalOffset(window_.Inside().Width()));
  if (offset == offset_) return;
  offset_ = offset;
  if (window_.Shown()) Paint(false), UpdateBars();
}

}  // namespace termello::records
