#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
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

  // `keep`, when given, holds the routine's handle before its first step runs.
  RoutineHandle Start(Component& owner, Routine routine, RoutineHandle* keep = nullptr);
  // Stops that one routine of the owner; a handle of a routine that has ended stops nothing.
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

  // Called once a frame, before anything in it can begin a wait.
  void BeginFrame();

  // Called by the awaitables that do not wait a frame.
  void WaitSeconds(Routine::Handle h, float seconds);
  void WaitUntil(Routine::Handle h, std::function<bool()> predicate);
  // Called by a routine whose step threw.
  void Fail(std::uint32_t slot, std::exception_ptr error);

  std::size_t RoutineCount() const { return liveRoutines_; }

 private:
  // A routine's place; freed slots are reused. A slot's generation changes when it is freed.
  // A routine leaves a wait only through its one entry in a wait list, so an entry whose
  // generation still matches is that routine's current wait: ended or stopped routines leave
  // entries that no longer match, and nothing has to be written to the slot per wait.
  struct RoutineSlot {
    Routine::Handle handle;
    std::uint32_t generation = 0;
  };
  // What only starting, stopping, an until check and an error read.
  struct RoutineOwner {
    std::weak_ptr<Component> owner;
    const Component* raw = nullptr;
    std::uint64_t serial = 0;         // tells the routine apart from earlier ones in its slot
    std::function<bool()> predicate;  // of an until wait
    std::exception_ptr error;         // of the step that threw
  };
  struct Waiter {
    std::uint32_t slot;
    std::uint32_t generation;
  };
  struct UntilWaiter {
    Waiter waiter;
    std::uint64_t frame;  // in which the wait began
  };
  struct TimedCall {
    std::weak_ptr<Component> owner;
    const Component* ownerRaw = nullptr;
    const OperationInfo* op = nullptr;
  };
  struct HeapEntry {
    double wake;
    std::uint64_t seq;
    std::uint64_t frame;  // in which the wait began
    std::uint64_t id;     // a timed call's id, or a routine's slot and generation
    bool routine;
    bool operator>(const HeapEntry& o) const {
      return wake != o.wake ? wake > o.wake : seq > o.seq;
    }
  };

  std::uint32_t NewSlot();
  bool Resume(std::uint32_t slot);
  void Step(std::uint32_t slot);
  void WaitFrame(std::uint32_t slot);
  bool IsRunning(const Routine::promise_type& p) const;
  void Finish(std::uint32_t slot);
  void Destroy(std::uint32_t slot);
  void StopSlot(std::uint32_t slot);
  bool IsLive(const Waiter& w) const { return slots_[w.slot].generation == w.generation; }
  using Heap = std::priority_queue<HeapEntry, std::vector<HeapEntry>, std::greater<HeapEntry>>;
  void Push(Heap& heap, double wake, std::uint64_t id, bool routine);
  void Drain(Heap& heap, double now, std::uint64_t frame);
  void RunTimedCall(std::uint64_t id);
  void RunFrameWaiters();
  void RunUntilWaiters(std::uint64_t frame);
  bool Ready(std::uint32_t slot);

  const Clock& clock_;
  ErrorSink onError_;
  std::uint64_t nextId_ = 1;
  std::uint64_t nextSeq_ = 1;
  std::uint64_t nextSerial_ = 1;
  // The routines whose steps run now: one resumed by RunDue, or first steps, which nest.
  Routine::promise_type* current_ = nullptr;
  std::vector<Routine::promise_type*> firstSteps_;
  std::vector<RoutineSlot> slots_;
  std::vector<RoutineOwner> owners_;  // beside the slots
  std::vector<std::uint32_t> freeSlots_;
  std::size_t liveRoutines_ = 0;
  // Frame waits; the first frameReady_ began before this frame. A routine that waits a frame
  // again after its step keeps its place, so a steady frame writes nothing new here.
  std::vector<Waiter> frameWaiters_;
  std::size_t frameReady_ = 0;
  std::vector<UntilWaiter> untilWaiters_;
  std::vector<UntilWaiter> dueUntil_;
  std::vector<HeapEntry> notYet_;                      // heap entries put back after a drain
  std::pmr::unsynchronized_pool_resource callMemory_;  // the calls' nodes, reused
  std::pmr::map<std::uint64_t, TimedCall> calls_{&callMemory_};
  Heap heap_;          // game-time waits and timed calls
  Heap realtimeHeap_;  // timed calls in real time
};

}  // namespace engine
