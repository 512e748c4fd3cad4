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

  // Runs the routine's first step. When `keep` is given, the handle is written there before
  // that step, so the step already finds it (and may replace it).
  RoutineHandle Start(Component& owner, Routine routine, RoutineHandle* keep = nullptr);
  // Ends that one routine of the owner; a handle of a routine that has ended does nothing.
  void Stop(const Component& owner, RoutineHandle handle);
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
  void WaitFrame(std::uint32_t slot);
  void WaitSeconds(std::uint32_t slot, float seconds);
  void WaitUntil(std::uint32_t slot, std::function<bool()> predicate);

  std::size_t RoutineCount() const { return liveRoutines_; }

 private:
  enum class Wait { None, Frame, Time, Until };
  // A routine's place; freed slots are reused. Every wait gets a fresh sequence number, so an
  // entry left in a wait list by a routine that has moved on (or ended) is recognised as stale.
  // What a resume reads is kept apart from what it does not, so the slots stay small.
  struct RoutineSlot {
    Routine::Handle handle;
    std::uint64_t waitSeq = 0;
    std::uint64_t frame = 0;  // frame in which it suspended
    Wait wait = Wait::None;
    bool running = false;
    bool stopped = false;
  };
  struct RoutineOwner {
    std::weak_ptr<Component> owner;
    const Component* raw = nullptr;
    std::uint64_t serial = 0;         // tells the routine apart from earlier ones in its slot
    std::function<bool()> predicate;  // of an until wait
  };
  struct Waiter {
    std::uint32_t slot;
    std::uint64_t seq;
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
    std::uint64_t id;  // a routine's slot or a timed call's id
    bool routine;
    bool operator>(const HeapEntry& o) const {
      return wake != o.wake ? wake > o.wake : seq > o.seq;
    }
  };

  std::uint32_t NewSlot();
  void Step(std::uint32_t slot);
  void Destroy(std::uint32_t slot);
  void StopSlot(std::uint32_t slot);
  bool IsWaiting(const Waiter& w, Wait wait) const;
  std::uint64_t BeginWait(std::uint32_t slot, Wait wait);
  using Heap = std::priority_queue<HeapEntry, std::vector<HeapEntry>, std::greater<HeapEntry>>;
  void Push(Heap& heap, double wake, std::uint64_t id, bool routine);
  void Drain(Heap& heap, double now, std::uint64_t frame);
  void RunTimedCall(std::uint64_t id);
  void RunFrameWaiters(std::uint64_t frame);
  void RunUntilWaiters(std::uint64_t frame);
  bool Ready(std::uint32_t slot);

  const Clock& clock_;
  ErrorSink onError_;
  std::uint64_t nextId_ = 1;
  std::uint64_t nextSeq_ = 1;
  std::uint64_t nextSerial_ = 1;
  std::vector<RoutineSlot> slots_;
  std::vector<RoutineOwner> owners_;  // beside the slots
  std::vector<std::uint32_t> freeSlots_;
  std::size_t liveRoutines_ = 0;
  std::vector<Waiter> frameWaiters_;
  std::vector<Waiter> untilWaiters_;
  std::vector<Waiter> due_;        // the wait list being run, kept for its capacity
  std::vector<HeapEntry> notYet_;  // heap entries put back after a drain
  std::map<std::uint64_t, TimedCall> calls_;
  Heap heap_;          // game-time waits and timed calls
  Heap realtimeHeap_;  // timed calls in real time
};

}  // namespace engine
