/*
 * Grows the wait list's buffer when full and exchanges two lists without copying entries.
 */
#include "engine/core/FrameWaitList.h"

#include <algorithm>
#include <utility>

namespace engine {

void FrameWaitList::Swap(FrameWaitList& other) noexcept {
  entries_.swap(other.entries_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
}

void FrameWaitList::Grow() {
  // An empty list starts at 64 entries, then doubles: 0, 64, 128, 256.
  const std::uint32_t capacity = std::max<std::uint32_t>(64, capacity_ * 2);
  auto grown = std::make_unique_for_overwrite<Entry[]>(capacity);
  std::copy_n(entries_.get(), size_, grown.get());
  entries_ = std::move(grown);
  capacity_ = capacity;
}

}  // namespace engine
