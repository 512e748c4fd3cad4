#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>

namespace engine {

// The memory a world's objects, components and their lists come from. Objects made and
// destroyed while a level plays (rocks, clones) reuse the blocks of those gone before, so a
// steady frame does not reach the heap. One thread only, like the world itself.
using ObjectMemory = std::pmr::unsynchronized_pool_resource;

// Hands out blocks of an object memory. Every copy shares ownership of the memory, so a block
// held by a reference that outlives its world (a control block kept by a weak reference) is
// still returned to a live pool.
template <class T>
class PoolAllocator {
 public:
  using value_type = T;

  explicit PoolAllocator(std::shared_ptr<ObjectMemory> memory) : memory_(std::move(memory)) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) : memory_(other.memory()) {}  // NOLINT: rebinding

  T* allocate(std::size_t n) {
    return static_cast<T*>(memory_->allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t n) { memory_->deallocate(p, n * sizeof(T), alignof(T)); }

  const std::shared_ptr<ObjectMemory>& memory() const { return memory_; }

  template <class U>
  bool operator==(const PoolAllocator<U>& other) const {
    return memory_ == other.memory();
  }

 private:
  std::shared_ptr<ObjectMemory> memory_;
};

}  // namespace engine
