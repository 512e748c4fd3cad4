#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

// Calls of the global operator new since the program started.
std::uint64_t Allocations();

// Counts the allocations of a benchmark's timed loop: made just before the loop, Report after it
// sets the counter "allocs" to the allocations per iteration.
class AllocationCounter {
 public:
  AllocationCounter() : start_(Allocations()) {}
  void Report(benchmark::State& state) const;

 private:
  std::uint64_t start_;
};

}  // namespace bench
