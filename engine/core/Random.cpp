#include "engine/core/Random.h"

namespace engine {

float Random::Range(float a, float b) {
  // Dividing by the largest draw lets both 0 and 1 come up, so both ends are reachable.
  const double unit = static_cast<double>(engine_()) / static_cast<double>(std::mt19937_64::max());
  return static_cast<float>(a + (static_cast<double>(b) - a) * unit);
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int> dist(a, b - 1);
  return dist(engine_);
}

}  // namespace engine
