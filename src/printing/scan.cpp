// The scan facility (see scan.hpp).
#include "printing/scan.hpp"

#include "platform/heap_budget.hpp"
#include "toolkit/picture.hpp"

namespace termello::printing {

namespace {

// The size of one request node as the program's heap counts it.
constexpr std::size_t kRequestBytes = 86;

// Each byte is mapped on its own through the code page 437 table, so the text keeps its length and
// InRange can cut the key before capitalising.
std::string Capitals(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(toolkit::UpperCp437(static_cast<std::uint8_t>(c)));
  return out;
}

// The engine's error value as the scan's result: 0 stays 0, class 1 is "nothing (more) found".
int ReadResult(int errorValue) { return errorValue; }

}  // namespace

bool InRange(const ScanRequest& r, std::string_view key) {
  const auto compare = [&](const std::string& bound) {
    // Cutting the key to the bound's length makes a bound match as a prefix: upper "M" still
    // admits "Meier", since only "M" is compared. A key shorter than the bound is compared whole,
    // so "Me" lies below a lower bound of "Mei".
    const std::string_view head = key.substr(0, std::min(bound.size(), key.size()));
    return r.caseless ? Capitals(head).compare(Capitals(bound)) : std::string(head).compare(bound);
  };
  if (!r.lower.empty() && compare(r.lower) < 0) return false;
  if (!r.upper.empty() && compare(r.upper) > 0) return false;
  return true;
}

bool ScanChain::Add(ScanRequest request) {
  platform::HeapReservation room(kRequestBytes);
  if (!room.ok()) return false;
  request.position = static_cast<int>(requests_.size()) + 1;
  requests_.push_back(std::move(request));
  return true;
}

int ScanChain::Run(ScanObject& object) {
  if (requests_.empty()) return kScanEmpty;
  for (std::size_t i = 0; i < requests_.size(); ++i) {
    requests_[i].repeat = false;
    // Only later requests count: in a chain over fileblocks A, B, A the first request is marked
    // and the last never is. Run works this out afresh, as Add may have lengthened the chain
    // since.
    for (std::size_t j = i + 1; j < requests_.size(); ++j)
      if (requests_[j].fileblock == requests_[i].fileblock) requests_[i].repeat = true;
  }
  return ScanOne(object, 0);
}

// Recursion step of the nested scan: `index` is the request to run next, and the one before it is
// the caller's, whose walk must be able to go on afterwards. Past the end of the chain there is
// nothing to do, which ends the recursion.
int ScanChain::RunRest(ScanObject& object, std::size_t index) {
  if (index >= requests_.size()) return 0;
  ScanRequest& r = requests_[index - 1];
  if (!r.repeat) return ScanOne(object, index);
  // A later scan of the same fileblock moves its position: it is put back afterwards.
  isam::Fileblock& fb = *r.fileblock;
  std::string key;
  if (fb.BuildKey(r.key, key) != 0) return isam::ErrorValue(fb.engine());
  const int result = ScanOne(object, index);
  // The search runs even when the inner scan failed, but its own error is reported only if there
  // was none before.
  if (fb.SearchAndRead(r.key, key) != 0 && result == 0) return isam::ErrorValue(fb.engine());
  return result;
}

int ScanChain::ScanOne(ScanObject& object, std::size_t index) {
  const ScanRequest& r = requests_[index];
  // A refusal here skips the walk and AfterScan too; once past it, AfterScan runs whatever the
  // walk returns.
  if (const int before = object.BeforeScan(r); before != 0) return before;
  bool printed = false;
  int result = Walk(object, index, printed);
  // kEnd is printed only to close a kStart, and not after an error or abort.
  if (result == 0 && printed) result = object.Print(PrintEvent::kEnd, r);
  const int after = object.AfterScan(r);
  return result != 0 ? result : after;
}

int ScanChain::Walk(ScanObject& object, std::size_t index, bool& printed) {
  const ScanRequest& r = requests_[index];
  isam::Fileblock& fb = *r.fileblock;
  // A caseless range may begin anywhere in the index's order of bytes.
  if (const int e = fb.SearchAndRead(r.key, r.caseless ? std::string() : r.lower); e != 0) return ReadResult(e);
  std::string key;
  if (const int e = fb.BuildKey(r.key, key); e != 0) return ReadResult(e);
  bool in = InRange(r, key);
  // Keys ascend from the lower bound, so a first key out of range is already above the upper one.
  if (!in && !r.caseless) return kScanEmpty;
  for (;;) {
    if (in) {
      if (object.AbortCheck()) return kScanAborted;
      if (object.Accept(r)) {
        // kStart waits for the first accepted record, so a scan that accepts none prints nothing
        // and ends as kScanEmpty.
        if (!printed) {
          printed = true;
          if (const int s = object.Print(PrintEvent::kStart, r); s != 0) return s;
        }
        if (const int p = object.Print(PrintEvent::kRecord, r); p != 0) return p;
        if (const int rest = RunRest(object, index + 1); rest != 0) return rest;
      }
    }
    const int e = fb.NextRecord(r.key);
    if (e == 1) break;  // the end of the index
    if (e != 0) return ReadResult(e);
    if (const int b = fb.BuildKey(r.key, key); b != 0) return ReadResult(b);
    in = InRange(r, key);
    if (!in && !r.caseless) break;
  }
  return printed ? kScanDone : kScanEmpty;
}

}  // namespace termello::printing
