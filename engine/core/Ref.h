#pragma once

#include <memory>

namespace engine {

// A weak handle to an object or component owned by the world. It compares empty once the
// target has been destroyed (at the end of the frame that destroyed it), so game code can keep
// it across frames without dangling.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(const std::shared_ptr<T>& p) : weak_(p), raw_(p.get()) {}
  template <class U>
  Ref(const Ref<U>& other) : weak_(other.weak_), raw_(other.raw_) {}

  T* get() const { return weak_.expired() ? nullptr : raw_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Two handles are equal when they point at the same live target; two empty handles are equal.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return get() == other.get();
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

  // Down-cast by trust: the caller has checked the dynamic type through the type registry.
  template <class U>
  Ref<U> StaticCast() const {
    Ref<U> r;
    r.weak_ = std::static_pointer_cast<U>(weak_.lock());
    r.raw_ = static_cast<U*>(raw_);
    if (weak_.expired()) r = Ref<U>();
    return r;
  }

  const std::weak_ptr<T>& weak() const { return weak_; }

 private:
  template <class U>
  friend class Ref;
  std::weak_ptr<T> weak_;
  T* raw_ = nullptr;
};

}  // namespace engine
