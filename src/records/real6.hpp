// The 6-byte real of the data file (Note, WunschNote).
//
//   byte 0      exponent e, bias 129; e = 0 means the value 0
//   bytes 1..5  39-bit fraction f in bits 0..38, least significant byte first
//   byte 5 b7   sign s
//   value = (-1)^s * 2^(e-129) * (1 + f / 2^39)          e.g. 6.0 = 83 00 00 00 00 40
//
// Grade arithmetic runs in extended precision (long double, 64-bit mantissa); every value that is
// stored is rounded to the 40 significant bits of this format, the bit below them rounding the
// magnitude up.
#pragma once

#include <array>
#include <cstdint>

namespace termello::records {

using Real6 = std::array<std::uint8_t, 6>;

Real6 ToReal6(long double value);
long double FromReal6(const Real6& bytes);
// The value as it reads back after being stored.
inline long double RoundToReal6(long double value) { return FromReal6(ToReal6(value)); }

}  // namespace termello::records
