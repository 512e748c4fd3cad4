#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/RoutineFrames.h"

namespace engine {

class Scheduler;

// A component's routine: a C++20 coroutine that waits between its steps. Start it with
// Component::StartRoutine; it then belongs to the component.
class Routine {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    // What the step that just returned waits for: the next frame, or something the scheduler
    // was told about.
    bool waitsFrame = false;
    // Finished, failed or stopped: the scheduler frees it once its current step returns.
    bool ending = false;

    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      FreeRoutineFrame(frame, size);
    }

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      ending = true;
      return {};
    }
    void return_void() {}
    // The scheduler keeps the error, so that the frame of a routine resumed every frame stays
    // within one cache line.
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_;
};

// Names one started routine, so that it alone can be stopped. A default-made handle is empty;
// the handle of a routine that has ended stays non-empty but stops nothing.
struct RoutineHandle {
  std::uint32_t slot = 0;
  std::uint64_t serial = 0;

  explicit operator bool() const { return serial != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().waitsFrame = true; }
  void await_resume() const noexcept {}
};

// Resume once this many seconds of game time have passed; never before the next frame.
struct Seconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resume in the first frame (from the next on) in which the predicate holds.
struct Until {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
