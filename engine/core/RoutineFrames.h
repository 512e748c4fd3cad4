#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace engine {

// Where routines keep their coroutine frames: blocks of a few sizes carved in address order
// from large chunks. A frame's place in memory then follows the order routines start in,
// whatever the heap looked like, and a frame resumed every frame stays near its neighbours.
// Freed blocks are reused by the next frame of their size; chunks are kept for the program.
class RoutineFramePool {
 public:
  static constexpr std::size_t kGrain = 16;  // block sizes are multiples of this
  static constexpr std::size_t kLargestBlock = 1024;

  RoutineFramePool() = default;
  ~RoutineFramePool();
  RoutineFramePool(const RoutineFramePool&) = delete;
  RoutineFramePool& operator=(const RoutineFramePool&) = delete;

  // Sizes of 1 to kLargestBlock bytes.
  void* Allocate(std::size_t size);
  void Free(void* frame, std::size_t size) noexcept;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // The blocks of one size: freed ones first, then the rest of the newest chunk.
  struct SizeClass {
    FreeBlock* freed = nullptr;
    char* next = nullptr;
    char* end = nullptr;
  };

  static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
  void NewChunk(SizeClass& c, std::size_t blockBytes);

  std::mutex mutex_;
  std::array<SizeClass, kLargestBlock / kGrain> classes_{};
  std::vector<char*> chunks_;
};

// Every routine's frame: from one pool for the program, larger ones from the heap.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

}  // namespace engine
