/*
 * Replaces the global operator new and delete with malloc-backed versions that feed two
 * process-wide counters. An AllocationCount copies both counters when it is built, and its getters
 * subtract that copy from the current totals. Several counters can therefore overlap, and each
 * sees allocations from all threads since its own start. Frees are not subtracted, so the results
 * measure traffic and not live memory.
 */
#include "tests/support/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so an operator new that runs during another file's static initialisation
// already finds a valid counter.
std::atomic<std::size_t> allocationCount{0};
std::atomic<std::size_t> allocatedBytes{0};

void Count(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  allocatedBytes.fetch_add(size, std::memory_order_relaxed);
}

// Nothing calls the two allocators when the operators below are compiled out, hence maybe_unused.
[[maybe_unused]] void* Allocate(std::size_t size) {
  // Counted before malloc, with the size the caller asked for, so a failed request counts too.
  Count(size);
  // malloc(0) may return null, which would look like exhaustion here; one byte gives a unique
  // pointer instead.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

[[maybe_unused]] void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count(size);
  const auto alignment = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return p;
  throw std::bad_alloc();
}

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
// The form that must not throw turns bad_alloc into null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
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
// Memory from aligned_alloc is released with plain free, so the aligned forms need no separate
// path.
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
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
