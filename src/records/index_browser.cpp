// The index browser's data side: creation and the row cache, the lock steps, the key steps with
// the limits, and the operations that rebuild the whole window (first and last page, position,
// refresh) and read the current record. See index_browser.hpp for the contract.
#include "records/index_browser.hpp"

#include "records/index_browser_op.hpp"

#include <algorithm>

#include "isam/fileblock_ops.hpp"
#include "isam/key_text.hpp"
#include "platform/clock.hpp"
#include "toolkit/status.hpp"

namespace termello::records {

namespace {

std::string Cut(std::string_view s, std::size_t n) { return std::string(s.substr(0, std::min(s.size(), n))); }

// A text of 30 characters: `limit` padded with byte 255, as the end of a key range is searched.
std::string PaddedHigh(std::string_view limit) {
  std::string s = Cut(limit, kBrowserKeyLength);
  s.resize(kBrowserKeyLength, '\xFF');
  return s;
}

}  // namespace

void BrowserRow::Clear() {
  key = std::string_view();
  reference = 0;
  state = 0;
  changed = false;
  built = false;
  for (auto& l : lines) l = std::string_view();
}

bool BrowserRow::SameText(const BrowserRow& other) const {
  return state == other.state && lines == other.lines;
}

const BrowserColours& StandardBrowserColours() {
  static const BrowserColours c{
      {0x1F, 0x07}, {0x1E, 0x0F}, {0x1F, 0x07}, {0x30, 0x70}, {0x1E, 0x0F}, {0x13, 0x07}, {0x31, 0x70}};
  return c;
}

IndexBrowser::~IndexBrowser() { Dispose(); }

int IndexBrowser::Create(BrowserSpec setup) {
  Dispose();
  if (setup.fileblock == nullptr) return toolkit::status::kBadItem;
  linesPerRow_ = std::max(1, setup.linesPerRow);
  header_ = Cut(setup.header, kBrowserLineLength);
  footer_ = Cut(setup.footer, kBrowserLineLength);
  const BrowserColours& c = setup.colours;
  const toolkit::WindowAttrs attrs{c.frame.Get(), c.title.Get(), c.row.Get(), c.scrollBar.Get(),
                                   c.scrollThumb.Get()};
  const int s = window_.Init(setup.inside, setup.options.frame, attrs);
  if (s != toolkit::status::kOk) return s;
  rowAttr_ = c.row.Get();
  highlightAttr_ = c.highlight.Get();
  headerAttr_ = c.headerLine.Get();
  window_.SetHeader(setup.title);
  window_.EnableScrollBars(setup.options.frame.has_value(), setup.options.frame.has_value());
  const int rows = RowArea() / linesPerRow_;
  if (rows < 1) {
    window_ = toolkit::Window();
    return toolkit::status::kBadWindowCoordinates;
  }
  if (!AllocateRows(rows)) {
    window_ = toolkit::Window();
    return toolkit::status::kInsufficientMemory;
  }
  fileblock_ = setup.fileblock;
  key_ = setup.key;
  low_ = Cut(setup.lowLimit, kBrowserKeyLength);
  high_ = Cut(setup.highLimit, kBrowserKeyLength);
  options_ = std::move(setup.options);
  buildRow_ = std::move(setup.buildRow);
  commands_ = BrowserCommands();
  filled_ = 0;
  current_ = 1;
  offset_ = 0;
  failed_ = false;
  if (options_.retryQuestion) {
    // While the browser reads rows, a lock conflict is not asked about: the read fails and the
    // row shows what it had. Every other question reaches the owner's handler.
    const int v = fileblock_->SetRetryQuestion(
        [this](std::string_view name, std::uint8_t type) {
          if (readingRows_ && type >= isam::question::kNoAccess && type <= isam::question::kFileblockLock)
            return false;
          return options_.retryQuestion(name, type);
        },
        options_.retryLimit);
    if (v != 0) {
      // A fileblock that takes no question is not one the browser can work on; its own question
      // stays as it was.
      options_.retryQuestion = nullptr;
      Dispose();
      return toolkit::status::kBadItem;
    }
  }
  return toolkit::status::kOk;
}

void IndexBrowser::Dispose() {
  if (fileblock_ == nullptr) return;
  // Giving the owner's question back fails only with an error class that ends the program.
  if (options_.retryQuestion) (void)fileblock_->SetRetryQuestion(options_.retryQuestion, options_.retryLimit);
  window_ = toolkit::Window();
  rows_.clear();
  spare_.clear();
  reservation_ = platform::HeapReservation();
  shown_.clear();
  fileblock_ = nullptr;
  filled_ = 0;
  current_ = 1;
}

bool IndexBrowser::AllocateRows(int count) {
  const std::size_t perRow = sizeof(BrowserRow) +
                             static_cast<std::size_t>(linesPerRow_) * sizeof(platform::PString<kBrowserLineLength>);
  // Reserved before the old cache goes, so that a refusal leaves the browser as it was.
  platform::HeapReservation r(2 * static_cast<std::size_t>(count) * perRow);
  if (!r.ok()) return false;
  rows_.clear();
  spare_.clear();
  reservation_ = std::move(r);
  for (int i = 0; i < 2 * count; ++i) {
    auto row = std::make_unique<BrowserRow>();
    row->lines.resize(static_cast<std::size_t>(linesPerRow_));
    (i < count ? rows_ : spare_).push_back(std::move(row));
  }
  return true;
}

std::uint8_t IndexBrowser::EngineNetMode() const { return isam::FileLayerNetMode(fileblock_->engine()); }

void IndexBrowser::BuildRow(BrowserRow& row) {
  if (buildRow_) buildRow_(row);
}

void IndexBrowser::HelpRequest(int topic) { commands_.Help(topic); }

// ---- lock steps ------------------------------------------------------------------------------

bool IndexBrowser::Shared() const { return options_.net && EngineNetMode() != isam::netmode::kNoNet; }

bool IndexBrowser::LockStep() {
  if (lockDepth_ == 0 && Shared() && !fileblock_->HoldsLock()) {
    if (fileblock_->ReadLockFileBlock() != 0) return false;
    tookLock_ = true;
  }
  ++lockDepth_;
  return true;
}

void IndexBrowser::UnlockStep() {
  if (lockDepth_ > 0) --lockDepth_;
  if (lockDepth_ == 0 && tookLock_) {
    tookLock_ = false;
    // A lock that cannot be released is an error of a class that ends the program.
    (void)fileblock_->UnlockFileBlock();
  }
}

void IndexBrowser::CountKeyStep() {
  // A long fetch gives the other stations a chance to write every 64 keys.
  if (!tookLock_ || ++keySteps_ % kKeyStepsPerLock != 0) return;
  (void)fileblock_->UnlockFileBlock();  // as in UnlockStep
  options_.Clock().SleepMs(kLockBreakMs);
  // Without the lock again the fetch goes on under the engine's implicit locks.
  if (fileblock_->ReadLockFileBlock() != 0) tookLock_ = false;
}

// ---- key steps -------------------------------------------------------------------------------

bool IndexBrowser::Inside(std::string_view key) const {
  if (isam::CompareTexts(key.substr(0, std::min(key.size(), low_.size())), low_) < 0) return false;
  if (high_.empty()) return true;
  return isam::CompareTexts(key.substr(0, std::min(key.size(), high_.size())), high_) <= 0;
}

bool IndexBrowser::SameEntry(std::string_view text, std::int32_t ref, const BrowserRow& row) const {
  return isam::CompareEntries(text, ref, row.key.view(), row.reference,
                              fileblock_->Key(key_).duplicates) == 0;
}

IndexBrowser::Fetch IndexBrowser::Search(std::string& text, std::int32_t& ref, int direction) {
  const int v = fileblock_->SearchKey(key_, text, ref, direction);
  if (v == 0) CountKeyStep();
  return v == 0 ? Fetch::kFound : (v == 1 ? Fetch::kEnd : Fetch::kFailed);
}

IndexBrowser::Fetch IndexBrowser::Step(std::string& text, std::int32_t& ref, int direction) {
  const int v = direction > 0 ? fileblock_->NextKey(key_, ref, text) : fileblock_->PrevKey(key_, ref, text);
  if (v == 0) CountKeyStep();
  return v == 0 ? Fetch::kFound : (v == 1 ? Fetch::kEnd : Fetch::kFailed);
}

bool IndexBrowser::ReadRecordFor(std::int32_t ref) { return ref > 0 && fileblock_->ReadRecord(ref) == 0; }

void IndexBrowser::FillRow(BrowserRow& row, std::string_view text, std::int32_t ref) {
  row.Clear();
  row.key = text;
  row.reference = ref;
  row.state = ReadRecordFor(ref) ? 0 : -1;
  BuildRow(row);
  row.built = true;
}

IndexBrowser::RowPtr IndexBrowser::TakeSpare() {
  if (spare_.empty()) {
    // Not reached: a fetch never needs more than R rows. A fresh row keeps it safe all the same.
    auto row = std::make_unique<BrowserRow>();
    row->lines.resize(static_cast<std::size_t>(linesPerRow_));
    return row;
  }
  RowPtr r = std::move(spare_.back());
  spare_.pop_back();
  return r;
}

void IndexBrowser::GiveBack(std::vector<RowPtr>& rows) {
  for (auto& r : rows)
    if (r) spare_.push_back(std::move(r));
  rows.clear();
}

// Up to `count` rows from (text, ref) in `direction`, appended to `out` in fetch order. With
// `inclusive` the entry found by the search itself is the first row, else the rows start behind
// it (when it is the entry searched for; a vanished entry's successor is the first row).
IndexBrowser::Fetch IndexBrowser::Collect(std::string text, std::int32_t ref, int direction, bool inclusive,
                                          int count, std::vector<RowPtr>& out) {
  if (count <= 0) return Fetch::kFound;
  BrowserRow from;
  from.key = text;
  from.reference = ref;
  Fetch f = Search(text, ref, direction);
  if (f == Fetch::kFound && !inclusive && SameEntry(text, ref, from)) f = Step(text, ref, direction);
  while (f == Fetch::kFound) {
    if (!Inside(text)) return Fetch::kEnd;
    RowPtr r = TakeSpare();
    FillRow(*r, text, ref);
    out.push_back(std::move(r));
    if (--count == 0) return Fetch::kFound;
    f = Step(text, ref, direction);
  }
  return f;
}

// The row a positioning lands on: the first key not less than (text, ref) inside the limits,
// else the last one before it.
IndexBrowser::Fetch IndexBrowser::Anchor(std::string_view text, std::int32_t ref, std::vector<RowPtr>& out) {
  Fetch f = Collect(std::string(text), ref, +1, true, 1, out);
  if (f == Fetch::kFailed || !out.empty()) return f;
  f = Collect(std::string(text), ref, -1, true, 1, out);
  return f;
}

// Puts `ordered` on the screen lines 1..n, the rest cleared. With `markChanged` a row is marked
// changed only when its text differs from the row that its line showed before.
void IndexBrowser::Install(std::vector<RowPtr>& ordered, int current, bool markChanged) {
  const std::size_t r = rows_.size();
  if (ordered.size() > r) {
    std::vector<RowPtr> extra(std::make_move_iterator(ordered.begin() + static_cast<std::ptrdiff_t>(r)),
                              std::make_move_iterator(ordered.end()));
    ordered.resize(r);
    GiveBack(extra);
  }
  for (std::size_t i = 0; i < r; ++i) {
    if (i < ordered.size()) {
      BrowserRow& now = *ordered[i];
      const BrowserRow& before = *rows_[i];
      now.changed = !markChanged || before.reference != now.reference ||
                    before.key.view() != now.key.view() || !now.SameText(before);
      spare_.push_back(std::move(rows_[i]));
      rows_[i] = std::move(ordered[i]);
    } else if (rows_[i]->reference != 0) {
      rows_[i]->Clear();
      rows_[i]->changed = true;
    }
  }
  filled_ = static_cast<int>(ordered.size());
  ordered.clear();
  current_ = std::clamp(current, 1, std::max(1, filled_));
}

// Fills the window around the row that (text, ref) lands on, that row on screen line `line`
// when enough keys lie before it (else the rows move up).
bool IndexBrowser::Around(std::string_view text, std::int32_t ref, int line, bool markChanged) {
  std::vector<RowPtr> anchor, above, below;
  auto giveAll = [&] {
    GiveBack(anchor);
    GiveBack(above);
    GiveBack(below);
  };
  if (Anchor(text, ref, anchor) == Fetch::kFailed) {
    giveAll();
    return false;
  }
  if (anchor.empty()) {
    Install(anchor, 1, markChanged);
    return true;
  }
  const std::string at(anchor[0]->key.view());
  const std::int32_t atRef = anchor[0]->reference;
  line = std::clamp(line, 1, Rows());
  if (Collect(at, atRef, -1, false, line - 1, above) == Fetch::kFailed ||
      Collect(at, atRef, +1, false, Rows() - 1 - static_cast<int>(above.size()), below) == Fetch::kFailed) {
    giveAll();
    return false;
  }
  std::vector<RowPtr> ordered;
  ordered.reserve(static_cast<std::size_t>(Rows()));
  const int current = static_cast<int>(above.size()) + 1;
  for (auto it = above.rbegin(); it != above.rend(); ++it) ordered.push_back(std::move(*it));
  ordered.push_back(std::move(anchor[0]));
  for (auto& r : below) ordered.push_back(std::move(r));
  above.clear();
  below.clear();
  anchor.clear();
  Install(ordered, current, markChanged);
  return true;
}

// ---- whole-window operations -----------------------------------------------------------------

bool IndexBrowser::FirstPage() {
  if (!IsCreated()) return false;
  {
    DataOp op(*this);
    if (!op.ok()) return false;
    std::vector<RowPtr> rows;
    if (Collect(low_, 0, +1, true, Rows(), rows) == Fetch::kFailed) {
      GiveBack(rows);
      return op.Fail();
    }
    Install(rows, 1, false);
  }
  if (window_.Shown()) Paint(false), UpdateBars();
  return true;
}

bool IndexBrowser::LastPage() {
  if (!IsCreated()) return false;
  {
    DataOp op(*this);
    if (!op.ok()) return false;
    std::vector<RowPtr> rows;
    if (Collect(PaddedHigh(high_), kHighestReference, -1, true, Rows(), rows) == Fetch::kFailed) {
      GiveBack(rows);
      return op.Fail();
    }
    std::reverse(rows.begin(), rows.end());
    const int n = static_cast<int>(rows.size());
    Install(rows, n, false);
  }
  if (window_.Shown()) Paint(false), UpdateBars();
  return true;
}

bool IndexBrowser::Position(std::string_view text) {
  current_ = 1;
  return PositionAt(text, 0);
}

bool IndexBrowser::PositionAt(std::string_view text, std::int32_t reference) {
  if (!IsCreated()) return false;
  std::string t = Cut(text, kBrowserKeyLength);
  // Brought inside the limits: below the range is its start, above it its end.
  if (isam::CompareTexts(std::string_view(t).substr(0, std::min(t.size(), low_.size())), low_) < 0) {
    t = low_;
    reference = 0;
  } else if (!high_.empty() &&
             isam::CompareTexts(std::string_view(t).substr(0, std::min(t.size(), high_.size())), high_) > 0) {
    t = PaddedHigh(high_);
    reference = kHighestReference;
  }
  {
    DataOp op(*this);
    if (!op.ok()) return false;
    if (!Around(t, reference, current_, false)) return op.Fail();
  }
  if (window_.Shown()) Paint(false), UpdateBars();
  return true;
}

bool IndexBrowser::Refresh() {
  if (!IsCreated()) return false;
  if (filled_ == 0 || current_ > filled_) return FirstPage();
  {
    DataOp op(*this);
    if (!op.ok()) return false;
    const std::string key(Row(current_).key.view());
    const std::int32_t ref = Row(current_).reference;
    if (!Around(key, ref, current_, true)) return op.Fail();
  }
  if (window_.Shown()) Paint(false), UpdateBars();
  return true;
}

bool IndexBrowser::ReadCurrentRecord() {
  if (!IsCreated()) return false;
  DataOp op(*this);
  if (!op.ok()) return false;
  if (filled_ == 0 || current_ > filled_) return op.Fail();
  const BrowserRow& shown = Row(current_);
  RowPtr scratch = TakeSpare();
  FillRow(*scratch, shown.key.view(), shown.reference);
  // The text built now must be the text the user saw: otherwise the record changed meanwhile.
  const bool same = scratch->state == 0 && scratch->SameText(shown);
  scratch->Clear();
  spare_.push_back(std::move(scratch));
  return same ? true : op.Fail();
}

int IndexBrowser::Resize(const toolkit::Rect& inside) {
  if (!IsCreated()) return toolkit::status::kBadItem;
  const toolkit::Rect old = window_.Inside();
  const int s = window_.Resize(inside);
  if (s != toolkit::status::kOk) return s;
  // The key and line of the current row outlive the old cache.
  const bool had = filled_ > 0 && current_ <= filled_;
  const std::string key = had ? std::string(Row(current_).key.view()) : std::string();
  const std::int32_t ref = had ? Row(current_).reference : 0;
  const int rows = RowArea() / linesPerRow_;
  const bool allocated = rows >= 1 && AllocateRows(rows);
  if (!allocated) {
    // The old size and cache stay.
    window_.Resize(old);
    if (window_.Shown()) Draw();
    return rows < 1 ? toolkit::status::kBadWindowCoordinates : toolkit::status::kInsufficientMemory;
  }
  filled_ = 0;
  current_ = std::min(current_, rows);
  offset_ = std::clamp(offset_, 0, MaxHorizontalOffset(window_.Inside().Width()));
  // The window has its new size either way; rows the engine fails to read mark the browser
  // failed, as any move does.
  if (had) (void)PositionAt(key, ref);
  else (void)FirstPage();
  if (window_.Shown()) Draw();
  return toolkit::status::kOk;
}

}  // namespace termello::records
