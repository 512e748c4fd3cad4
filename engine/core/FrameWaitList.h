#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

// The routines waiting for the next frame, in the order they began waiting. Adding is inline
// and touches no allocator once the list has grown to a frame's worth: it runs on every resume.
class FrameWaitList {
 public:
  struct Entry {
    std::uint32_t slot;
    std::uint32_t generation;
  };

  void Push(Entry entry) {
    if (size_ == capacity_) [[unlikely]] {
      Grow();
    }
    entries_[size_++] = entry;
  }
  std::size_t size() const { return size_; }
  const Entry* data() const { return entries_.get(); }
  // Keeps the storage for the next frame.
  void Clear() { size_ = 0; }
  void Swap(FrameWaitList& other) noexcept;

 private:
  void Grow();

  std::unique_ptr<Entry[]> entries_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace engine
