// The page buffer's lookup table against std::unordered_map under long random sequences of
// inserts and erases, with a hash that sends every key to a few slots so that runs wrap around
// the end of the table and backward-shift deletion has to move entries.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "isam/page_table.hpp"

namespace termello::isam::testing {
namespace {

struct Crowded {
  std::size_t operator()(int key) const { return static_cast<std::size_t>(key % 3); }
};
struct Spread {
  std::size_t operator()(int key) const { return std::hash<int>{}(key); }
};

template <class Hash>
void RunAgainstModel(std::uint32_t seed) {
  FlatMap<int, int, Hash> table;
  std::unordered_map<int, int> model;
  std::mt19937 rng(seed);
  for (int step = 0; step < 20000; ++step) {
    const int key = static_cast<int>(rng() % 300);
    const bool present = model.count(key) != 0;
    if (rng() % 3 != 0 && !present) {
      table.emplace(key, step);
      model.emplace(key, step);
    } else {
      table.erase(key);  // also for an absent key: nothing happens
      model.erase(key);
    }
    if (step % 97 == 0) {
      for (int k = 0; k < 300; ++k) {
        const auto* e = table.find(k);
        const auto m = model.find(k);
        ASSERT_EQ(e != table.end(), m != model.end()) << "seed " << seed << " step " << step << " key " << k;
        if (e != table.end()) {
          ASSERT_EQ(e->second, m->second) << "seed " << seed << " key " << k;
        }
      }
      ASSERT_EQ(table.size(), model.size());
    }
    if (step == 15000) {
      table.clear();
      model.clear();
    }
  }
}

TEST(PageTableTest, AgreesWithAnOrdinaryMap) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    RunAgainstModel<Crowded>(seed);
    RunAgainstModel<Spread>(seed);
  }
}

}  // namespace
}  // namespace termello::isam::testing
