// Key texts: the byte-wise order of the B-tree and the 32-bit number keys.
//
// Comparison: unsigned bytes over the shorter length, first difference decides; with equal
// common part the shorter text is smaller. For a key with duplicates equal texts are ordered by
// the reference (signed 32-bit); for a unique key equal texts are equal entries.
//
// LongToKey: a signed 32-bit v with bytes b3 (most significant) .. b0 becomes 5 characters
//   1: ((b3 & F0h) ^ 80h) | 01h        2: 80h | (b3 & 0Fh) << 3 | b2 >> 5
//   3: 80h | (b2 & 1Fh) << 2 | b1 >> 6  4: 80h | (b1 & 3Fh) << 1 | b0 >> 7
//   5: 80h | (b0 & 7Fh)
// No character is 0, and the byte order of the texts is the order of the signed values.
// KeyToLong decodes the first 5 characters back (missing characters count as 0 bits).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace termello::isam {

// < 0, 0, > 0 as for memcmp, texts only. Key texts are at most 30 bytes and compared in every
// step of every search, so the common part is compared inline 8 bytes at a time: the first
// differing word, read most significant byte first, orders as its first differing byte does.
inline int CompareTexts(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  const auto* p = reinterpret_cast<const unsigned char*>(a.data());
  const auto* q = reinterpret_cast<const unsigned char*>(b.data());
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, p + i, 8);
    std::memcpy(&y, q + i, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  for (; i < n; ++i) {
    if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The entry order of a key: texts, then (with duplicates) references.
inline int CompareEntries(std::string_view a, std::int32_t refA, std::string_view b,
                          std::int32_t refB, bool duplicates) {
  const int c = CompareTexts(a, b);
  if (c != 0 || !duplicates) return c;
  return refA < refB ? -1 : (refA > refB ? 1 : 0);
}

inline constexpr std::size_t kLongKeyLength = 5;

std::string LongToKey(std::int32_t value);
std::int32_t KeyToLong(std::string_view text);

}  // namespace termello::isam
