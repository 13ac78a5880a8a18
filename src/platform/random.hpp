// Randomness (the engine's retry waits and station numbers); tests seed it.
#pragma once

#include <cstdint>

namespace termello::platform {

class Random {
 public:
  virtual ~Random() = default;
  // A number in 0 .. bound - 1 (bound >= 1).
  virtual std::uint32_t Below(std::uint32_t bound) = 0;
};

Random& TheRandom();
void SetRandom(Random* random);  // nullptr restores the real source

}  // namespace termello::platform
