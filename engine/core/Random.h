#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one seeded source of random numbers of a world.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }

  // Uniform in [a, b]; both ends can come up.
  float Range(float a, float b);
  // Uniform in a .. b - 1; a when the range is empty.
  int Range(int a, int b);

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
