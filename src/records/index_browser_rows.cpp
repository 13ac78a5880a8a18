// The index browser's row moves and drawing: line and page moves that scroll the row cache by
// moving pointers, the window's layout (header line, R rows of L lines, footer line) and the
// painting of the lines whose text or highlight differs from what the screen shows.
#include "records/index_browser.hpp"
#include "records/index_browser_op.hpp"

#include <algorithm>

namespace termello::records {

namespace {

// Makes `ordered` the rows 1..n of `rows`; the other row pointers of `rows` become the cleared
// rows below them or go back to `spare`.
void Arrange(std::vector<std::unique_ptr<BrowserRow>>& rows, std::vector<std::unique_ptr<BrowserRow>>& ordered,
             std::vector<std::unique_ptr<BrowserRow>>& spare) {
  const std::size_t r = rows.size();
  std::vector<std::unique_ptr<BrowserRow>> next;
  next.reserve(r);
  for (auto& p : ordered) {
    p->changed = true;
    next.push_back(std::move(p));
  }
  ordered.clear();
  for (auto& p : rows) {
    if (!p) continue;
    if (next.size() < r) {
      if (p->reference != 0) {
        p->Clear();
        p->changed = true;
      }
      next.push_back(std::move(p));
    } else {
      spare.push_back(std::move(p));
    }
  }
  while (next.size() < r) {
    auto p = std::move(spare.back());
    spare.pop_back();
    p->Clear();
    next.push_back(std::move(p));
  }
  rows = std::move(next);
}

}  // namespace

// ---- moves -----------------------------------------------------------------------------------

// Reads up to `count` keys after the last filled row and scrolls them in from below; the number
// found goes to moved_; false after an engine failure (rows unchanged).
bool IndexBrowser::MoveAfter(int count) {
  DataOp op(*this);
  if (!op.ok()) return false;
  const BrowserRow& last = Row(filled_);
  std::vector<RowPtr> fresh;
  if (Collect(std::string(last.key.view()), last.reference, +1, false, count, fresh) == Fetch::kFailed) {
    GiveBack(fresh);
    return op.Fail();
  }
  if (fresh.empty()) return true;
  const int n = static_cast<int>(fresh.size());
  const int drop = std::max(0, filled_ + n - Rows());
  std::vector<RowPtr> ordered;
  for (int i = drop; i < filled_; ++i) ordered.push_back(std::move(rows_[static_cast<std::size_t>(i)]));
  for (auto& r : fresh) ordered.push_back(std::move(r));
  filled_ = static_cast<int>(ordered.size());
  Arrange(rows_, ordered, spare_);
  moved_ = n;
  return true;
}

// The mirror image: up to `count` keys before row 1, scrolled in from above.
bool IndexBrowser::MoveBefore(int count) {
  DataOp op(*this);
  if (!op.ok()) return false;
  const BrowserRow& first = Row(1);
  std::vector<RowPtr> fresh;
  if (Collect(std::string(first.key.view()), first.reference, -1, false, count, fresh) == Fetch::kFailed) {
    GiveBack(fresh);
    return op.Fail();
  }
  if (fresh.empty()) return true;
  const int n = static_cast<int>(fresh.size());
  const int keep = std::min(filled_, Rows() - n);
  std::vector<RowPtr> ordered;
  for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) ordered.push_back(std::move(*it));
  for (int i = 0; i < keep; ++i) ordered.push_back(std::move(rows_[static_cast<std::size_t>(i)]));
  filled_ = static_cast<int>(ordered.size());
  Arrange(rows_, ordered, spare_);
  moved_ = n;
  return true;
}

bool IndexBrowser::LineDown() {
  if (!IsCreated()) return false;
  if (filled_ == 0) return FirstPage();
  if (current_ < filled_) {
    ++current_;
  } else {
    moved_ = 0;
    if (!MoveAfter(1)) return false;
    current_ = filled_;
  }
  if (window_.Shown()) Paint(false), UpdateBars();
  return true;
}

bool IndexBrowser::LineUp() {
  if (!IsCreated()) return false;
  if (filled_ == 0) return FirstPage();
  if (current_ > 1) {
    --current_;
  } else {
    moved_ = 0;
    if (!MoveBefore(1)) return false;
    current_ = 1;
  }
  if (window_.Shown()) Paint(false), UpdateBars();
  return true;
}

bool IndexBrowser::PageDown() {
  if (!IsCreated()) return false;
  if (filled_ == 0) return FirstPage();
  moved_ = 0;
  if (!MoveAfter(Rows())) return false;
  // The highlight keeps its screen line; without further keys it goes to the last row.
  current_ = moved_ == 0 ? filled_ : std::min(current_, filled_);
  if (window_.Shown()) Paint(false), UpdateBars();
  return true;
}

bool IndexBrowser::PageUp() {
  if (!IsCreated()) return false;
  if (filled_ == 0) return FirstPage();
  moved_ = 0;
  if (!MoveBefore(Rows())) return false;
  current_ = moved_ == 0 ? 1 : std::min(current_, filled_);
  if (window_.Shown()) Paint(false), UpdateBars();
  return true;
}

// ---- layout and drawing ----------------------------------------------------------------------

int IndexBrowser::FirstRowLine() const { return header_.empty() ? 1 : 2; }

int IndexBrowser::RowArea() const {
  return window_.Inside().Height() - (header_.empty() ? 0 : 1) - (footer_.empty() ? 0 : 1);
}

std::string IndexBrowser::Slice(std::string_view line) const {
  const auto width = static_cast<std::size_t>(window_.Inside().Width());
  std::string out(width, ' ');
  const auto from = static_cast<std::size_t>(offset_);
  if (from < line.size()) line.substr(from, width).copy(out.data(), width);
  return out;
}

void IndexBrowser::Paint(bool all) {
  if (!window_.Shown()) return;
  const int height = window_.Inside().Height();
  if (shown_.size() != static_cast<std::size_t>(height)) {
    shown_.assign(static_cast<std::size_t>(height), std::string());
    all = true;
  }
  auto put = [&](int y, std::string_view text, std::uint8_t attr) {
    if (y < 1 || y > height) return;
    std::string look(1, static_cast<char>(attr));
    look += Slice(text);
    std::string& was = shown_[static_cast<std::size_t>(y - 1)];
    if (!all && was == look) return;
    window_.WriteAt(1, y, std::string_view(look).substr(1), attr);
    was = std::move(look);
  };
  if (!header_.empty()) put(1, header_, headerAttr_);
  int y = FirstRowLine();
  for (int i = 1; i <= Rows(); ++i) {
    BrowserRow& row = *rows_[static_cast<std::size_t>(i - 1)];
    const bool lit = i == current_ && i <= filled_;
    for (const auto& line : row.lines) put(y++, line.view(), lit ? highlightAttr_ : rowAttr_);
    row.changed = false;
  }
  const int last = footer_.empty() ? height : height - 1;
  for (; y <= last; ++y) put(y, {}, rowAttr_);
  if (!footer_.empty()) put(height, footer_, headerAttr_);
}

void IndexBrowser::Draw() {
  if (!IsCreated()) return;
  window_.Draw();
  shown_.clear();
  Paint(true);
  UpdateBars();
}

void IndexBrowser::Erase() {
  window_.Erase();
  shown_.clear();
}

}  // namespace termello::records
