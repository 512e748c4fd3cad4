#pragma once

#include <benchmark/benchmark.h>

#include "tests/support/AllocationCount.h"

namespace bench {

// Counts the allocations of a benchmark's timed loop: made just before the loop, Report after it
// sets the counter "allocs" to the allocations per iteration. The program's operator new is the
// counting one the tests use.
class AllocationCounter {
 public:
  void Report(benchmark::State& state) const;

 private:
  testing_support::AllocationCount count_;
};

}  // namespace bench
