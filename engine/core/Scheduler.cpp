#include "engine/core/Scheduler.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"

namespace engine {

namespace {

// Frame deltas are added up in double precision; this keeps a wait of exactly 1 s from slipping
// a frame to rounding.
constexpr double kTimeTolerance = 1e-6;

// A delay that is not a number counts as 0: a NaN wake time would break the heap's order and
// hold up every wait behind it.
double WakeTime(double now, float delay) {
  return std::isnan(delay) ? now : now + delay;
}

std::string ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitFrame(h.promise().slot);
}

void Seconds::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitSeconds(h.promise().slot, seconds);
}

void Until::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitUntil(h.promise().slot, predicate);
}

Scheduler::Scheduler(const Clock& clock, ErrorSink onError)
    : clock_(clock), onError_(std::move(onError)) {}

Scheduler::~Scheduler() {
  for (RoutineSlot& slot : slots_) {
    if (slot.handle) slot.handle.destroy();
  }
}

std::uint32_t Scheduler::NewSlot() {
  if (freeSlots_.empty()) {
    slots_.emplace_back();
    owners_.emplace_back();
    return static_cast<std::uint32_t>(slots_.size() - 1);
  }
  const std::uint32_t slot = freeSlots_.back();
  freeSlots_.pop_back();
  return slot;
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine, RoutineHandle* keep) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  const std::uint32_t slot = NewSlot();
  h.promise().scheduler = this;
  h.promise().slot = slot;
  RoutineSlot& s = slots_[slot];
  s.handle = h;
  owners_[slot].owner = owner.weak_from_this();
  owners_[slot].raw = &owner;
  owners_[slot].serial = nextSerial_++;
  ++liveRoutines_;
  const RoutineHandle handle{slot, owners_[slot].serial};
  if (keep) *keep = handle;
  Step(slot);
  return handle;
}

void Scheduler::Step(std::uint32_t slot) {
  Routine::Handle h = slots_[slot].handle;
  slots_[slot].running = true;
  slots_[slot].wait = Wait::None;
  h.resume();
  RoutineSlot& s = slots_[slot];  // the step may have started routines and moved the slots
  s.running = false;
  if (h.promise().error) {
    if (auto owner = owners_[slot].owner.lock()) {
      onError_(*owner, "routine", ErrorText(h.promise().error));
    }
    Destroy(slot);
  } else if (h.done() || s.stopped) {
    Destroy(slot);
  }
}

void Scheduler::Destroy(std::uint32_t slot) {
  Routine::Handle h = std::exchange(slots_[slot].handle, nullptr);
  slots_[slot] = RoutineSlot{};
  owners_[slot] = RoutineOwner{};
  freeSlots_.push_back(slot);
  --liveRoutines_;
  h.destroy();
}

void Scheduler::StopSlot(std::uint32_t slot) {
  if (slots_[slot].running) {
    slots_[slot].stopped = true;  // destroyed once its current step returns
  } else {
    Destroy(slot);
  }
}

void Scheduler::Stop(const Component& owner, RoutineHandle handle) {
  if (!handle || handle.slot >= slots_.size()) return;
  const RoutineOwner& o = owners_[handle.slot];
  if (!slots_[handle.slot].handle || o.serial != handle.serial || o.raw != &owner) return;
  StopSlot(handle.slot);
}

void Scheduler::StopAll(const Component& owner) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].handle && owners_[i].raw == &owner) StopSlot(i);
  }
}

bool Scheduler::HasRoutines(const Component& owner) const {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].handle && owners_[i].raw == &owner && !slots_[i].stopped) return true;
  }
  return false;
}

void Scheduler::Push(Heap& heap, double wake, std::uint64_t id, bool routine) {
  heap.push(HeapEntry{wake, nextSeq_++, id, routine});
}

std::uint64_t Scheduler::BeginWait(std::uint32_t slot, Wait wait) {
  RoutineSlot& s = slots_[slot];
  s.wait = wait;
  s.frame = clock_.frameCount();
  s.waitSeq = nextSeq_;
  return s.waitSeq;
}

bool Scheduler::IsWaiting(const Waiter& w, Wait wait) const {
  const RoutineSlot& s = slots_[w.slot];
  return s.wait == wait && s.waitSeq == w.seq;
}

void Scheduler::WaitFrame(std::uint32_t slot) {
  frameWaiters_.push_back(Waiter{slot, BeginWait(slot, Wait::Frame)});
  ++nextSeq_;
}

void Scheduler::WaitSeconds(std::uint32_t slot, float seconds) {
  BeginWait(slot, Wait::Time);
  Push(heap_, WakeTime(clock_.preciseTime(), seconds), slot, true);
}

void Scheduler::WaitUntil(std::uint32_t slot, std::function<bool()> predicate) {
  owners_[slot].predicate = std::move(predicate);
  untilWaiters_.push_back(Waiter{slot, BeginWait(slot, Wait::Until)});
  ++nextSeq_;
}

void Scheduler::Invoke(Component& owner, const OperationInfo& op, float delay) {
  const std::uint64_t id = nextId_++;
  calls_.emplace(id, TimedCall{owner.weak_from_this(), &owner, &op, clock_.frameCount()});
  Push(heap_, WakeTime(clock_.preciseTime(), delay), id, false);
}

void Scheduler::InvokeUnscaled(Component& owner, const OperationInfo& op, float delay) {
  const std::uint64_t id = nextId_++;
  calls_.emplace(id, TimedCall{owner.weak_from_this(), &owner, &op, clock_.frameCount()});
  Push(realtimeHeap_, WakeTime(clock_.unscaledTime(), delay), id, false);
}

void Scheduler::CancelInvokes(const Component& owner, std::string_view name) {
  std::erase_if(calls_, [&](const auto& entry) {
    return entry.second.ownerRaw == &owner && (name.empty() || entry.second.op->name == name);
  });
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
  for (const auto& [id, call] : calls_) {
    if (call.ownerRaw == &owner && (name.empty() || call.op->name == name)) return true;
  }
  return false;
}

void Scheduler::Forget(const Component& owner) {
  StopAll(owner);
  CancelInvokes(owner);
}

void Scheduler::RunTimedCall(std::uint64_t id) {
  auto it = calls_.find(id);
  TimedCall call = it->second;
  calls_.erase(it);
  auto owner = call.owner.lock();
  if (!owner) return;
  try {
    call.op->call(*owner, Value{});
  } catch (const std::exception& e) {
    onError_(*owner, call.op->name, e.what());
  }
}

void Scheduler::RunDue() {
  const std::uint64_t frame = clock_.frameCount();
  Drain(heap_, clock_.preciseTime(), frame);
  Drain(realtimeHeap_, clock_.unscaledTime(), frame);
  RunFrameWaiters(frame);
  RunUntilWaiters(frame);
}

void Scheduler::Drain(Heap& heap, double time, std::uint64_t frame) {
  const double now = time + kTimeTolerance;
  notYet_.clear();
  while (!heap.empty() && heap.top().wake <= now) {
    HeapEntry e = heap.top();
    heap.pop();
    if (e.routine) {
      const auto slot = static_cast<std::uint32_t>(e.id);
      if (!IsWaiting(Waiter{slot, e.seq}, Wait::Time)) continue;  // stopped, or moved on
      if (slots_[slot].frame >= frame) {
        notYet_.push_back(e);  // a wait never ends in the frame it began
        continue;
      }
      Step(slot);
    } else {
      auto it = calls_.find(e.id);
      if (it == calls_.end()) continue;  // cancelled
      if (it->second.frame >= frame) {
        notYet_.push_back(e);
        continue;
      }
      RunTimedCall(e.id);
    }
  }
  for (const HeapEntry& e : notYet_) heap.push(e);
}

// Waits begun during this run land in the emptied list and so wait for the next frame.
void Scheduler::RunFrameWaiters(std::uint64_t frame) {
  due_.swap(frameWaiters_);
  for (const Waiter& w : due_) {
    if (!IsWaiting(w, Wait::Frame)) continue;
    if (slots_[w.slot].frame >= frame) {
      frameWaiters_.push_back(w);
    } else {
      Step(w.slot);
    }
  }
  due_.clear();
}

void Scheduler::RunUntilWaiters(std::uint64_t frame) {
  due_.swap(untilWaiters_);
  for (const Waiter& w : due_) {
    if (!IsWaiting(w, Wait::Until)) continue;
    if (slots_[w.slot].frame >= frame || !Ready(w.slot)) {
      if (slots_[w.slot].handle) untilWaiters_.push_back(w);
    } else {
      Step(w.slot);
    }
  }
  due_.clear();
}

// A predicate that throws ends its routine.
bool Scheduler::Ready(std::uint32_t slot) {
  try {
    return owners_[slot].predicate();
  } catch (const std::exception& e) {
    if (auto owner = owners_[slot].owner.lock()) onError_(*owner, "routine", e.what());
    Destroy(slot);
    return false;
  }
}

}  // namespace engine
