/*
 * Averages the allocations over the iterations, counting at least one so that zero iterations
 * cannot divide by zero.
 */
#include "bench/Allocations.h"

#include <algorithm>

namespace bench {

void AllocationCounter::Report(benchmark::State& state) const {
  state.counters["allocs"] =
      static_cast<double>(count_.allocations()) /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

}  // namespace bench
