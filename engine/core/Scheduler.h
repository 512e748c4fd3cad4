#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Clock;
class Component;
struct OperationInfo;

// Routines and timed calls of all components. Time waits and timed calls share one min-heap of
// wake times, ties broken by the order they were scheduled, so runs are deterministic.
class Scheduler {
 public:
  using ErrorSink =
      std::function<void(const Component&, std::string_view what, std::string_view error)>;

  Scheduler(const Clock& clock, ErrorSink onError);
  ~Scheduler();

  void Start(Component& owner, Routine routine);
  void StopAll(const Component& owner);
  bool HasRoutines(const Component& owner) const;

  void Invoke(Component& owner, const OperationInfo& op, float delay);
  // The same, with the delay in real time: it runs while the game clock stands.
  void InvokeUnscaled(Component& owner, const OperationInfo& op, float delay);
  void CancelInvokes(const Component& owner, std::string_view name = {});
  bool IsInvoking(const Component& owner, std::string_view name = {}) const;

  // Drops everything that belongs to a component that is being destroyed.
  void Forget(const Component& owner);

  // Runs the timed calls and routine steps that are due in this frame.
  void RunDue();

  // Called by the awaitables.
  void WaitFrame(std::uint64_t id);
  void WaitSeconds(std::uint64_t id, float seconds);
  void WaitUntil(std::uint64_t id, std::function<bool()> predicate);

  std::size_t RoutineCount() const { return routines_.size(); }

 private:
  enum class Wait { None, Frame, Time, Until };
  struct RoutineRecord {
    Routine::Handle handle;
    std::weak_ptr<Component> owner;
    const Component* ownerRaw = nullptr;
    Wait wait = Wait::None;
    std::uint64_t waitSeq = 0;
    std::uint64_t frame = 0;  // frame in which it suspended
    std::function<bool()> predicate;
    bool running = false;
    bool stopped = false;
  };
  struct TimedCall {
    std::weak_ptr<Component> owner;
    const Component* ownerRaw = nullptr;
    const OperationInfo* op = nullptr;
    std::uint64_t frame = 0;
  };
  struct HeapEntry {
    double wake;
    std::uint64_t seq;
    std::uint64_t id;
    bool routine;
    bool operator>(const HeapEntry& o) const {
      return wake != o.wake ? wake > o.wake : seq > o.seq;
    }
  };

  void Step(std::uint64_t id);
  void Destroy(std::uint64_t id);
  using Heap = std::priority_queue<HeapEntry, std::vector<HeapEntry>, std::greater<HeapEntry>>;
  void Push(Heap& heap, double wake, std::uint64_t id, bool routine);
  void Drain(Heap& heap, double now, std::uint64_t frame);
  void RunTimedCall(std::uint64_t id);
  void RunFrameWaiters();

  const Clock& clock_;
  ErrorSink onError_;
  std::uint64_t nextId_ = 1;
  std::uint64_t nextSeq_ = 1;
  std::map<std::uint64_t, RoutineRecord> routines_;
  std::map<std::uint64_t, TimedCall> calls_;
  Heap heap_;          // game-time waits and timed calls
  Heap realtimeHeap_;  // timed calls in real time
};

}  // namespace engine
