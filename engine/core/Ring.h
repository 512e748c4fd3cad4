#pragma once

#include <compare>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {

// The latest items of a stream, oldest first, at most a capacity of them. Once full, a new item
// takes the place of the oldest and reuses what that one held (a text's buffer), so a steady
// stream of items stops reaching the heap; clearing keeps the slots for the same reason.
template <class T>
class Ring {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    const_iterator(const Ring* ring, std::size_t index) : ring_(ring), index_(index) {}

    reference operator*() const { return (*ring_)[index_]; }
    pointer operator->() const { return &(*ring_)[index_]; }
    reference operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() { return *this += 1; }
    const_iterator operator++(int) { return std::exchange(*this, *this + 1); }
    const_iterator& operator--() { return *this -= 1; }
    const_iterator operator--(int) { return std::exchange(*this, *this - 1); }
    const_iterator& operator+=(difference_type n) {
      index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + n);
      return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.index_ == b.index_;
    }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
      return a.index_ <=> b.index_;
    }

   private:
    const Ring* ring_ = nullptr;
    std::size_t index_ = 0;
  };
  using value_type = T;
  using iterator = const_iterator;

  explicit Ring(std::size_t capacity) : capacity_(capacity) {}

  // Makes every slot now, each shaped by `prepare` (room reserved in its texts, say), so that
  // even the first pass round the ring keeps off the heap.
  template <class F>
  void MakeSlots(F prepare) {
    slots_.reserve(capacity_);
    while (slots_.size() < capacity_) prepare(slots_.emplace_back());
  }

  // The slot for a new item, now the newest: a fresh or kept one while there is room, else the
  // oldest. It still holds what it held before; the caller writes over it.
  T& Push() {
    if (count_ < capacity_) {
      if (slots_.capacity() < capacity_) slots_.reserve(capacity_);
      if (count_ == slots_.size()) slots_.emplace_back();
      return slots_[count_++];
    }
    T& slot = slots_[head_];
    head_ = (head_ + 1) % capacity_;
    return slot;
  }

  void clear() { count_ = head_ = 0; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const T& operator[](std::size_t i) const { return slots_[(head_ + i) % capacity_]; }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[count_ - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }
  std::reverse_iterator<const_iterator> rbegin() const { return std::reverse_iterator(end()); }
  std::reverse_iterator<const_iterator> rend() const { return std::reverse_iterator(begin()); }

 private:
  std::size_t capacity_;
  std::vector<T> slots_;
  std::size_t count_ = 0;
  std::size_t head_ = 0;  // the oldest item once the ring is full; 0 until then
};

}  // namespace engine
