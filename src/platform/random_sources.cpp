// Random sources and the process-wide one.
#include "platform/random_sources.hpp"

#include <unistd.h>

#include <ctime>

#include "platform/services.hpp"

namespace termello::platform {

std::uint32_t SeededRandom::Below(std::uint32_t bound) {
  if (bound <= 1) return 0;
  // Rejection keeps every value equally likely and the sequence the same on every library
  // (std::uniform_int_distribution is not specified bit for bit).
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  std::uint32_t v;
  do {
    v = static_cast<std::uint32_t>(engine_());
  } while (v >= limit);
  return v % bound;
}

namespace {
std::uint32_t TimeAndPidSeed() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::seed_seq seq{static_cast<std::uint32_t>(ts.tv_sec), static_cast<std::uint32_t>(ts.tv_nsec),
                    static_cast<std::uint32_t>(::getpid())};
  std::uint32_t out[1];
  seq.generate(out, out + 1);
  return out[0];
}
}  // namespace

SystemRandom::SystemRandom() : SeededRandom(TimeAndPidSeed()) {}

Random& TheRandom() {
  Services& s = TheServices();
  return s.random != nullptr ? *s.random : s.realRandom;
}

void SetRandom(Random* random) { TheServices().random = random; }

}  // namespace termello::platform
