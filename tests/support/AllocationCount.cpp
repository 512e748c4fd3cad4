#include "tests/support/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocationCount{0};
std::atomic<std::size_t> allocatedBytes{0};

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)

void* operator new(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  allocatedBytes.fetch_add(size, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
  return operator new(size);
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete[](void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

#endif

namespace testing_support {

AllocationCount::AllocationCount()
    : allocations_(allocationCount.load(std::memory_order_relaxed)),
      bytes_(allocatedBytes.load(std::memory_order_relaxed)) {}

std::size_t AllocationCount::allocations() const {
  return allocationCount.load(std::memory_order_relaxed) - allocations_;
}

std::size_t AllocationCount::bytes() const {
  return allocatedBytes.load(std::memory_order_relaxed) - bytes_;
}

bool AllocationCount::available() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return true;
#endif
}

}  // namespace testing_support
