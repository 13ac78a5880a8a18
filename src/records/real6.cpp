// Conversion between extended values and the 6-byte real.
#include "records/real6.hpp"

#include <cmath>

namespace termello::records {

namespace {
constexpr std::uint64_t kHidden = std::uint64_t{1} << 39;  // the implicit leading bit
}

Real6 ToReal6(long double value) {
  Real6 out{};
  if (std::isnan(value) || value == 0.0L) return out;
  const bool negative = std::signbit(value);
  int exp2 = 0;
  const long double m = std::frexp(std::fabs(value), &exp2);  // |value| = m * 2^exp2, m in [0.5, 1)
  int e = exp2 + 128;                                          // |value| = 2^(e-129) * 2m
  std::uint64_t mant = 0;
  if (std::isinf(value)) {
    e = 256;
  } else {
    const long double scaled = std::ldexp(m, 40);  // 2m * 2^39, in [2^39, 2^40)
    mant = static_cast<std::uint64_t>(std::floor(scaled + 0.5L));
    if (mant == 2 * kHidden) {  // rounding carried into a new bit
      mant = kHidden;
      ++e;
    }
  }
  if (e <= 0) return out;  // below the smallest magnitude: stored as 0
  if (e > 255) {           // beyond the largest: the largest magnitude
    e = 255;
    mant = 2 * kHidden - 1;
  }
  const std::uint64_t f = mant - kHidden;
  out[0] = static_cast<std::uint8_t>(e);
  for (int i = 0; i < 5; ++i) out[1 + i] = static_cast<std::uint8_t>(f >> (8 * i));
  if (negative) out[5] |= 0x80;
  return out;
}

long double FromReal6(const Real6& b) {
  if (b[0] == 0) return 0.0L;
  std::uint64_t f = 0;
  for (int i = 0; i < 5; ++i) f |= static_cast<std::uint64_t>(b[1 + i]) << (8 * i);
  const bool negative = (f >> 39) & 1;
  f &= kHidden - 1;
  const long double v = std::ldexp(static_cast<long double>(kHidden + f), b[0] - 129 - 39);
  return negative ? -v : v;
}

}  // namespace termello::records
