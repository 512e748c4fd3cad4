#pragma once

#include <cstddef>

namespace testing_support {

// Counts what the global operator new hands out while it lives. The test program replaces
// operator new to do so, except under AddressSanitizer, which brings its own.
class AllocationCount {
 public:
  AllocationCount();
  std::size_t allocations() const;
  std::size_t bytes() const;

  // False when operator new is not ours to count (a sanitizer build).
  static bool available();

 private:
  std::size_t allocations_;
  std::size_t bytes_;
};

}  // namespace testing_support
