#include "engine/core/RoutineFrames.h"

#include <new>

namespace engine {

namespace {

constexpr std::size_t kLine = 64;  // chunks start on a cache line
constexpr std::size_t kChunkBytes = 64 * 1024;

// The address sanitizer sees each frame as its own allocation, so a frame used after its
// routine was freed is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Never destroyed: a routine freed during the program's exit may still give its frame back.
RoutineFramePool& SharedPool() {
  static RoutineFramePool* pool = new RoutineFramePool;
  return *pool;
}

}  // namespace

RoutineFramePool::~RoutineFramePool() {
  for (char* chunk : chunks_) ::operator delete (chunk, std::align_val_t{kLine});
}

void* RoutineFramePool::Allocate(std::size_t size) {
  const std::lock_guard lock(mutex_);
  SizeClass& c = classes_[ClassOf(size)];
  if (FreeBlock* block = c.freed) {
    c.freed = block->next;
    return block;
  }
  const std::size_t blockBytes = (ClassOf(size) + 1) * kGrain;
  if (c.next == c.end) NewChunk(c, blockBytes);
  void* block = c.next;
  c.next += blockBytes;
  return block;
}

void RoutineFramePool::Free(void* frame, std::size_t size) noexcept {
  const std::lock_guard lock(mutex_);
  SizeClass& c = classes_[ClassOf(size)];
  c.freed = ::new (frame) FreeBlock{c.freed};
}

void RoutineFramePool::NewChunk(SizeClass& c, std::size_t blockBytes) {
  const std::size_t blocks = kChunkBytes / blockBytes;
  chunks_.reserve(chunks_.size() + 1);
  c.next = static_cast<char*>(::operator new (blocks* blockBytes, std::align_val_t{kLine}));
  c.end = c.next + blocks * blockBytes;
  chunks_.push_back(c.next);
}

void* AllocateRoutineFrame(std::size_t size) {
  if (!kPooled || size > RoutineFramePool::kLargestBlock) return ::operator new(size);
  return SharedPool().Allocate(size);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
  if (!kPooled || size > RoutineFramePool::kLargestBlock) {
    ::operator delete(frame);
    return;
  }
  SharedPool().Free(frame, size);
}

}  // namespace engine
