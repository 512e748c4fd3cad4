#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <type_traits>
#include <vector>

namespace engine {

// The memory a world's objects, components and their lists come from. Objects made and
// destroyed while a level plays (rocks, clones) reuse the blocks of those gone before, so a
// steady frame does not reach the heap. One thread only, like the world itself.
using ObjectMemory = std::pmr::unsynchronized_pool_resource;

// Names the object memory that lists made on this thread take their blocks from, while it
// lives: the world opens one while it makes components or copies them. Scopes nest.
class ObjectMemoryScope {
 public:
  explicit ObjectMemoryScope(const std::shared_ptr<ObjectMemory>& memory);
  ~ObjectMemoryScope();
  ObjectMemoryScope(const ObjectMemoryScope&) = delete;
  ObjectMemoryScope& operator=(const ObjectMemoryScope&) = delete;

  // The memory of the innermost open scope, or null.
  static const std::shared_ptr<ObjectMemory>* current();

 private:
  const std::shared_ptr<ObjectMemory>* previous_;
};

// Hands out blocks of an object memory: the one given, or for a list made without one, the
// memory in scope, or the heap if none is. Every copy shares ownership of the memory, so a
// block held by something that outlives its world (a control block kept by a weak reference, a
// list moved out of a component) is still returned to a live pool.
//
// A list keeps its memory when another is assigned to it, so a template's list copied into a
// fresh copy lands in the pool.
template <class T>
class PoolAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::false_type;
  using propagate_on_container_swap = std::true_type;
  using is_always_equal = std::false_type;

  PoolAllocator() {
    if (const auto* memory = ObjectMemoryScope::current()) memory_ = *memory;
  }
  explicit PoolAllocator(std::shared_ptr<ObjectMemory> memory) : memory_(std::move(memory)) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) : memory_(other.memory()) {}  // NOLINT: rebinding

  T* allocate(std::size_t n) {
    if (!memory_) return std::allocator<T>().allocate(n);
    return static_cast<T*>(memory_->allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t n) {
    if (!memory_) {
      std::allocator<T>().deallocate(p, n);
    } else {
      memory_->deallocate(p, n * sizeof(T), alignof(T));
    }
  }
  // A copy takes the memory in scope, or its original's.
  PoolAllocator select_on_container_copy_construction() const {
    return ObjectMemoryScope::current() ? PoolAllocator() : *this;
  }

  const std::shared_ptr<ObjectMemory>& memory() const { return memory_; }

  template <class U>
  bool operator==(const PoolAllocator<U>& other) const {
    return memory_ == other.memory();
  }

 private:
  std::shared_ptr<ObjectMemory> memory_;
};

// The list type of component fields.
template <class T>
using List = std::vector<T, PoolAllocator<T>>;

}  // namespace engine
