// The sources of randomness: SystemRandom (seeded from the time and the process id, so that
// stations started together still pick different numbers) and SeededRandom (the test double:
// the same seed gives the same sequence).
#pragma once

#include <cstdint>
#include <random>

#include "platform/random.hpp"

namespace termello::platform {

class SeededRandom : public Random {
 public:
  explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}
  // bound 0 is treated as 1 (the result is 0).
  std::uint32_t Below(std::uint32_t bound) override;

 private:
  std::mt19937 engine_;
};

class SystemRandom final : public SeededRandom {
 public:
  SystemRandom();
};

}  // namespace termello::platform
