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

namespace detail {
// Big-endian loads: the first differing word read this way orders as its first differing byte.
inline std::uint64_t LoadWord64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}
inline std::uint32_t LoadWord32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
  return v;
}
}  // namespace detail

// < 0, 0, > 0 as for memcmp, texts only. Key texts are at most 30 bytes and compared in every
// step of every search, so the common part is compared inline a word at a time: 8 bytes at a
// time, the tail as one 8-byte word ending with the common part (its first bytes, already found
// equal, do not change the order); a common part of 4 to 7 bytes as two 4-byte words that may
// overlap. Nothing outside the two texts is read.
inline int CompareTexts(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  const auto* p = reinterpret_cast<const unsigned char*>(a.data());
  const auto* q = reinterpret_cast<const unsigned char*>(b.data());
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      const std::uint64_t x = detail::LoadWord64(p + i);
      const std::uint64_t y = detail::LoadWord64(q + i);
      if (x != y) return x < y ? -1 : 1;
    }
    if (i < n) {
      const std::uint64_t x = detail::LoadWord64(p + n - 8);
      const std::uint64_t y = detail::LoadWord64(q + n - 8);
      if (x != y) return x < y ? -1 : 1;
    }
  } else if (n >= 4) {
    std::uint32_t x = detail::LoadWord32(p);
    std::uint32_t y = detail::LoadWord32(q);
    if (x != y) return x < y ? -1 : 1;
    x = detail::LoadWord32(p + n - 4);
    y = detail::LoadWord32(q + n - 4);
    if (x != y) return x < y ? -1 : 1;
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
    }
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
