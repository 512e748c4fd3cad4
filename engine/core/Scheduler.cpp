#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cassert>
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

void Seconds::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitSeconds(h, seconds);
}

void Until::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitUntil(h, predicate);
}

void Routine::promise_type::unhandled_exception() {
  scheduler->Fail(slot, std::current_exception());
}

namespace {

std::uint64_t RoutineId(std::uint32_t slot, std::uint32_t generation) {
  return std::uint64_t{generation} << 32 | slot;
}

}  // namespace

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
  Routine::promise_type& p = h.promise();
  p.scheduler = this;
  p.slot = slot;
  p.generation = slots_[slot].generation;
  slots_[slot].handle = h;
  owners_[slot].owner = owner.weak_from_this();
  owners_[slot].raw = &owner;
  owners_[slot].serial = nextSerial_++;
  ++liveRoutines_;
  const RoutineHandle handle{slot, owners_[slot].serial};
  if (keep) *keep = handle;
  // The first step may run inside another routine's step.
  firstSteps_.push_back(&p);
  h.resume();
  firstSteps_.pop_back();
  if (p.ending) {
    Finish(slot);
  } else if (p.waitsFrame) {
    WaitFrame(slot);
  }
  return handle;
}

// A later step, run by RunDue while no other step runs. The routine's frame lives until its
// step returns, whatever the step starts or stops. Gives whether it now waits a frame.
// Inlined into the frame loop, which runs it for every routine every frame.
[[gnu::always_inline]] inline bool Scheduler::Resume(std::uint32_t slot) {
  assert(!current_ && firstSteps_.empty() && "only RunDue resumes routines after their first step");
  const Routine::Handle h = slots_[slot].handle;
  Routine::promise_type& p = h.promise();
  current_ = &p;
  h.resume();
  current_ = nullptr;
  if (p.ending) [[unlikely]] {
    Finish(slot);
    return false;
  }
  return p.waitsFrame;
}

void Scheduler::Step(std::uint32_t slot) {
  if (Resume(slot)) WaitFrame(slot);
}

void Scheduler::WaitFrame(std::uint32_t slot) {
  frameWaiters_.push_back(Waiter{slot, slots_[slot].generation});
}

bool Scheduler::IsRunning(const Routine::promise_type& p) const {
  return current_ == &p ||
         std::find(firstSteps_.begin(), firstSteps_.end(), &p) != firstSteps_.end();
}

void Scheduler::Fail(std::uint32_t slot, std::exception_ptr error) {
  owners_[slot].error = std::move(error);
}

void Scheduler::Finish(std::uint32_t slot) {
  if (const std::exception_ptr& error = owners_[slot].error) {
    if (auto owner = owners_[slot].owner.lock()) onError_(*owner, "routine", ErrorText(error));
  }
  Destroy(slot);
}

void Scheduler::Destroy(std::uint32_t slot) {
  RoutineSlot& s = slots_[slot];
  const Routine::Handle h = std::exchange(s.handle, nullptr);
  ++s.generation;  // every wait the routine left behind is now stale
  owners_[slot] = RoutineOwner{};
  freeSlots_.push_back(slot);
  --liveRoutines_;
  h.destroy();
}

void Scheduler::StopSlot(std::uint32_t slot) {
  Routine::promise_type& p = slots_[slot].handle.promise();
  if (IsRunning(p)) {
    p.ending = true;  // freed once its current step returns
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
    const Routine::Handle h = slots_[i].handle;
    if (h && owners_[i].raw == &owner && !h.promise().ending) return true;
  }
  return false;
}

void Scheduler::Push(Heap& heap, double wake, std::uint64_t id, bool routine) {
  heap.push(HeapEntry{wake, nextSeq_++, clock_.frameCount(), id, routine});
}

void Scheduler::BeginFrame() {
  frameReady_ = frameWaiters_.size();
}

void Scheduler::WaitSeconds(Routine::Handle h, float seconds) {
  Routine::promise_type& p = h.promise();
  p.waitsFrame = false;
  Push(heap_, WakeTime(clock_.preciseTime(), seconds), RoutineId(p.slot, p.generation), true);
}

void Scheduler::WaitUntil(Routine::Handle h, std::function<bool()> predicate) {
  Routine::promise_type& p = h.promise();
  p.waitsFrame = false;
  owners_[p.slot].predicate = std::move(predicate);
  untilWaiters_.push_back(UntilWaiter{Waiter{p.slot, p.generation}, clock_.frameCount()});
}

void Scheduler::Invoke(Component& owner, const OperationInfo& op, float delay) {
  const std::uint64_t id = nextId_++;
  calls_.emplace(id, TimedCall{owner.weak_from_this(), &owner, &op});
  Push(heap_, WakeTime(clock_.preciseTime(), delay), id, false);
}

void Scheduler::InvokeUnscaled(Component& owner, const OperationInfo& op, float delay) {
  const std::uint64_t id = nextId_++;
  calls_.emplace(id, TimedCall{owner.weak_from_this(), &owner, &op});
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
  RunFrameWaiters();
  RunUntilWaiters(frame);
}

void Scheduler::Drain(Heap& heap, double time, std::uint64_t frame) {
  const double now = time + kTimeTolerance;
  notYet_.clear();
  while (!heap.empty() && heap.top().wake <= now) {
    HeapEntry e = heap.top();
    heap.pop();
    const bool live = e.routine ? IsLive(Waiter{static_cast<std::uint32_t>(e.id),
                                                static_cast<std::uint32_t>(e.id >> 32)})
                                : calls_.contains(e.id);
    if (!live) continue;  // stopped, ended or cancelled
    if (e.frame >= frame) {
      notYet_.push_back(e);  // a wait never ends in the frame it began
    } else if (e.routine) {
      Step(static_cast<std::uint32_t>(e.id));
    } else {
      RunTimedCall(e.id);
    }
  }
  for (const HeapEntry& e : notYet_) heap.push(e);
}

// A routine that waits a frame again keeps its place among the first ones; the waits begun in
// this frame, before or during the run, follow in their order and wait for the next frame.
void Scheduler::RunFrameWaiters() {
  const std::size_t ready = std::min(frameReady_, frameWaiters_.size());
  frameReady_ = 0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < ready; ++i) {
    const Waiter w = frameWaiters_[i];  // by index: a step that starts routines grows the list
    if (IsLive(w) && Resume(w.slot)) frameWaiters_[kept++] = w;
  }
  const auto first = frameWaiters_.begin();
  frameWaiters_.erase(first + static_cast<std::ptrdiff_t>(kept),
                      first + static_cast<std::ptrdiff_t>(ready));
}

void Scheduler::RunUntilWaiters(std::uint64_t frame) {
  dueUntil_.swap(untilWaiters_);
  for (const UntilWaiter& u : dueUntil_) {
    if (!IsLive(u.waiter)) continue;
    const bool due = u.frame < frame && Ready(u.waiter.slot);
    if (!IsLive(u.waiter)) continue;  // its predicate failed or stopped it
    if (due) {
      Step(u.waiter.slot);
    } else {
      untilWaiters_.push_back(u);
    }
  }
  dueUntil_.clear();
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
