// The scan facility of the printed lists: a chain of key-range requests run against engine
// fileblocks, calling an object's hooks for every record in range. A request walks its index from
// the first key not below the lower bound; the rest of the chain runs once for every accepted
// record (the lists have a chain of one).
//
// Range test: a bound is compared with as many leading characters of the key as it has (an empty
// bound always passes); bounds are never padded. A caseless request compares capitals with
// capitals (umlauts too), and as its range need not be one stretch of the index, it walks the
// whole index in index order and skips what lies outside instead of ending there.
//
// Results of a run: 0 done, 1 no record in range, 2 an engine error of class 2, -1 aborted by the
// user, -10 printer error, another value an engine error of class 3 or 4.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "isam/fileblock.hpp"

namespace termello::printing {

inline constexpr int kScanDone = 0;
inline constexpr int kScanEmpty = 1;
inline constexpr int kScanLockConflict = 2;
inline constexpr int kScanAborted = -1;
inline constexpr int kScanPrinterError = -10;

inline constexpr std::size_t kBoundMax = 30;

struct ScanRequest {
  isam::Fileblock* fileblock = nullptr;
  int key = 0;
  std::string lower;  // empty: no lower bound
  std::string upper;  // empty: no upper bound
  bool print = false;
  std::uint8_t kind = 0;  // 0 for the lists: the bounds as given
  bool caseless = false;
  int position = 0;     // number of the request in its chain
  bool repeat = false;  // a later request scans the same fileblock
};

enum class PrintEvent { kStart, kRecord, kEnd };

// The object a chain runs for; the hooks answer 0 to go on.
class ScanObject {
 public:
  virtual ~ScanObject() = default;
  virtual int BeforeScan(const ScanRequest&) { return 0; }
  virtual int AfterScan(const ScanRequest&) { return 0; }
  virtual bool Accept(const ScanRequest&) { return true; }
  virtual int Print(PrintEvent event, const ScanRequest& request) = 0;
  virtual bool AbortCheck() { return false; }
};

// Whether a key text lies in the request's range.
bool InRange(const ScanRequest& request, std::string_view key);

class ScanChain {
 public:
  // False when the program's heap cannot hold the request.
  [[nodiscard]] bool Add(ScanRequest request);
  [[nodiscard]] int Run(ScanObject& object);
  void Release() { requests_.clear(); }
  std::size_t Size() const { return requests_.size(); }

 private:
  [[nodiscard]] int ScanOne(ScanObject& object, std::size_t index);
  [[nodiscard]] int RunRest(ScanObject& object, std::size_t index);
  [[nodiscard]] int Walk(ScanObject& object, std::size_t index, bool& printed);

  std::vector<ScanRequest> requests_;
};

}  // namespace termello::printing
